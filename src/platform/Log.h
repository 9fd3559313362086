#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* logLevelName(LogLevel level);

// Where log lines go. The engine keeps one sink; headless runs write to stderr.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

class StderrSink : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps every line in memory; tests install one with LogCapture.
class MemorySink : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
    std::vector<LogLine> lines;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Lines below this level are dropped before they reach the sink.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();
    // Returns the previous sink. A null sink means stderr.
    static LogSink* setSink(LogSink* sink);
};

// Captures the log for the lifetime of the object and restores the previous sink afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return sink_.lines; }
    // Number of lines of that level whose text equals `text` exactly.
    int count(LogLevel level, std::string_view text) const;
    // Number of lines of that level that contain `part`.
    int countContaining(LogLevel level, std::string_view part) const;
    bool has(LogLevel level, std::string_view text) const { return count(level, text) > 0; }
    int countLevel(LogLevel level) const;
    void clear() { sink_.lines.clear(); }
    std::string dump() const;

private:
    MemorySink sink_;
    LogSink* previous_;
    LogLevel previousLevel_;
};

}  // namespace engine
