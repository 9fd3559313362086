#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Sequence.h"
#include "session/Scenes.h"

namespace engine {
class AsyncLoad;
class Button;
class Slider;
}  // namespace engine

namespace game {

// What the three level screens (one per bus line) share: the lock rule over the level
// buttons, the chosen level, and the load of the gameplay scene behind a loading bar. The
// screens differ only in the hooks below.
class LevelScreen : public engine::Component {
public:
    Scenes PreviousScene = Scenes::SplashScreen;
    Scenes NextScene = Scenes::SplashScreen;
    // True: the buttons follow the saved progress; false: PlayableLevels alone.
    bool Locked = false;
    int PlayableLevels = 6;
    engine::Ref<engine::SceneObject> LoadingScreen;
    engine::Ref<engine::Slider> FillBar;
    std::vector<engine::Ref<engine::Button>> LevelButtons;

    void describe(engine::FieldVisitor& v) override;
    bool callAction(const std::string& method, const engine::ActionArg& arg) override;
    void start() override;
    void update() override;

    void PlayLevel(int level);
    engine::Sequence LevelStart();
    void BackBtn();
    void LevelsInit();
    void InitializeGame();

    const std::shared_ptr<engine::AsyncLoad>& loadHandle() const { return async_; }

protected:
    // In the Locked mode: whether button `index` is open by the saved progress.
    virtual bool openBySave(int index) const = 0;
    virtual bool showsInterstitial() const = 0;
    // After the lock rule has set button `index`.
    virtual void buttonSet(int /*index*/, bool /*open*/) {}

private:
    std::shared_ptr<engine::AsyncLoad> async_;
};

}  // namespace game
