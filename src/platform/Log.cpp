/*
 * Passes log lines of sufficient level to one process-wide sink and lets a scope capture them for
 * inspection. Log::write is the common path: it filters by the minimum level, then hands the text
 * to the installed sink, or to stderr when none is set. LogCapture puts its own memory sink in
 * place and restores the saved sink and level when it is destroyed.
 */
#include "platform/Log.h"

#include <cstdio>

namespace engine {

namespace {
StderrSink g_stderr;
// Not owned: an installed sink has to stay alive until it is replaced.
LogSink* g_sink = nullptr;
LogLevel g_minimum = LogLevel::Info;
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void StderrSink::write(LogLevel level, std::string_view text) {
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()), text.data());
}

void MemorySink::write(LogLevel level, std::string_view text) {
    lines.push_back({level, std::string(text)});
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    if (static_cast<int>(level) < static_cast<int>(g_minimum)) return;
    (g_sink ? g_sink : &g_stderr)->write(level, text);
}

void Log::setMinimumLevel(LogLevel level) { g_minimum = level; }
LogLevel Log::minimumLevel() { return g_minimum; }

LogSink* Log::setSink(LogSink* sink) {
    LogSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

LogCapture::LogCapture() : previous_(Log::setSink(&sink_)), previousLevel_(Log::minimumLevel()) {
    Log::setMinimumLevel(LogLevel::Info);
}

LogCapture::~LogCapture() {
    // The destructor body runs before sink_ is destroyed, so the log lets go of it in time. Nested
    // captures must end in reverse order.
    Log::setSink(previous_);
    Log::setMinimumLevel(previousLevel_);
}

int LogCapture::count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& line : sink_.lines)
        if (line.level == level && line.text == text) ++n;
    return n;
}

int LogCapture::countContaining(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const auto& line : sink_.lines)
        if (line.level == level && line.text.find(part) != std::string::npos) ++n;
    return n;
}

int LogCapture::countLevel(LogLevel level) const {
    int n = 0;
    for (const auto& line : sink_.lines)
        if (line.level == level) ++n;
    return n;
}

std::string LogCapture::dump() const {
    std::string out;
    for (const auto& line : sink_.lines) {
        out += "[";
        out += logLevelName(line.level);
        out += "] ";
        out += line.text;
        out += "\n";
    }
    return out;
}

}  // namespace engine
