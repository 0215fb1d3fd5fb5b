/*
 * Hands each log line to stderr, to an open file and to registered callbacks, each with its own
 * condition. The settings, the file stream and the callbacks live in one LogState, created on the
 * first call to State() and shared by every function here. A callback stays registered as long as
 * the SinkToken that AddSink returned for it.
 */
#include "engine/Log.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>

namespace engine {
namespace {

struct LogState {
    LogLevel stderrThreshold = LogLevel::Info;
    std::ofstream file;
    std::map<int, Log::Sink> sinks;
    // Starts at 1 because a SinkToken with id 0 owns no sink.
    int nextSinkId = 1;
};

LogState& State() {
    // Never destroyed: components log from their destructors during shutdown.
    static LogState* state = new LogState();
    return *state;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Removes the sink this token held before taking over the other's. The source is set to 0 so that
// its destructor cannot remove the sink that just moved here.
Log::SinkToken& Log::SinkToken::operator=(SinkToken&& other) noexcept {
    if (this != &other) {
        if (mId) State().sinks.erase(mId);
        mId = other.mId;
        other.mId = 0;
    }
    return *this;
}

Log::SinkToken::~SinkToken() {
    if (mId) State().sinks.erase(mId);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (level >= state.stderrThreshold) {
        std::cerr << '[' << LogLevelName(level) << "] " << message << '\n';
    }
    if (state.file.is_open()) {
        state.file << Timestamp() << ' ' << LogLevelName(level) << ' ' << message << '\n';
        // Lower levels may wait in the stream's buffer; warnings and errors are pushed out at
        // once, so they survive a crash soon after.
        if (level >= LogLevel::Warning) state.file.flush();
    }
    // A sink may remove itself while it runs; iterate over a copy.
    if (!state.sinks.empty()) {
        auto sinks = state.sinks;
        for (auto& [id, sink] : sinks) sink(level, message);
    }
}

void Log::SetStderrThreshold(LogLevel level) { State().stderrThreshold = level; }
LogLevel Log::StderrThreshold() { return State().stderrThreshold; }

bool Log::OpenFile(const std::filesystem::path& path) {
    LogState& state = State();
    // Opening a stream that is already open fails, so the earlier file has to be closed first.
    if (state.file.is_open()) state.file.close();
    state.file.open(path, std::ios::app);
    return state.file.is_open();
}

void Log::CloseFile() {
    State().file.close();
}

Log::SinkToken Log::AddSink(Sink sink) {
    LogState& state = State();
    int id = state.nextSinkId++;
    state.sinks.emplace(id, std::move(sink));
    return SinkToken(id);
}

}  // namespace engine
