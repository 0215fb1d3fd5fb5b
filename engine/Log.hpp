#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

std::string_view LogLevelName(LogLevel level);

// The game's single log. Lines go to stderr (from a threshold up) and, once a
// file is opened, to the log file in the data directory. Tests attach a sink
// to read what was logged.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    class SinkToken {
    public:
        SinkToken() = default;
        explicit SinkToken(int id) : mId(id) {}
        SinkToken(SinkToken&& other) noexcept : mId(other.mId) { other.mId = 0; }
        SinkToken& operator=(SinkToken&& other) noexcept;
        SinkToken(const SinkToken&) = delete;
        SinkToken& operator=(const SinkToken&) = delete;
        ~SinkToken();

    private:
        int mId = 0;
    };

    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    static void SetStderrThreshold(LogLevel level);
    static LogLevel StderrThreshold();
    // Appends to the file (the file gets every level). Returns false when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();

    [[nodiscard]] static SinkToken AddSink(Sink sink);
};

}  // namespace engine
