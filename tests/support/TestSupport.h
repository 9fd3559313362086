#pragma once
#include <string>

namespace testing_support {
// A fresh empty folder under the system temp folder, removed at exit.
std::string makeTempDir(const std::string& prefix);
// The repository root (for assets/ during tests).
std::string sourceDir();
}  // namespace testing_support
