/*
 * Records analytics calls as JSON lines in a file for each service. The service methods pack their
 * arguments with Dump, and SimEventLog::Append adds the id, time and call name and writes the
 * line. mLastId is what filters repeats: the constructor recovers it from the end of the file, and
 * Append advances it only after a whole line was written. Ids therefore have to rise within one
 * file.
 */
#include "platform/sim/SimAnalytics.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Log.hpp"

namespace sim {

namespace {

using Json = nlohmann::json;

// The last complete line of a file is within this many bytes of its end.
constexpr std::int64_t kTail = 64 * 1024;

// An indent of -1 keeps the object on one line, and line breaks inside strings are escaped.
// Invalid UTF-8 is replaced instead of making dump throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// Zero gives "1970-01-01 00:00:00", whatever time zone the machine is set to.
std::string LocalTimeText(std::int64_t localEpochSeconds) {
    const std::time_t t = static_cast<std::time_t>(localEpochSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);  // the seconds already count the local clock
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

SimEventLog::SimEventLog(std::filesystem::path file) : mFile(std::move(file)) { Recover(); }

// Cuts off an unfinished last line and takes mLastId from the last complete one. It runs when the
// log is opened and again after a short write in Append.
void SimEventLog::Recover() {
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(mFile, ec));
    // A missing or empty file leaves mLastId as it was, which is 0 for a new log.
    if (ec || size == 0) return;
    std::ifstream in(mFile, std::ios::binary);
    // Only the tail is read, so opening a long log stays cheap: a file of 100000 bytes is read
    // from 34464.
    const std::int64_t from = size > kTail ? size - kTail : 0;
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<std::size_t>(in.gcount()));
    in.close();
    // A line without its newline is what a kill in the middle of a write leaves.
    const std::size_t end = tail.rfind('\n');
    // This is the file offset just past the last newline. With the three bytes "A\nB" the newline
    // is at 1, complete is 2 and the "B" is cut off. A short file with no newline gives 0 and is
    // emptied.
    const std::int64_t complete = end == std::string::npos ? from : from + static_cast<std::int64_t>(end) + 1;
    if (complete < size) {
        std::filesystem::resize_file(mFile, static_cast<std::uintmax_t>(complete), ec);
        engine::Log::Warning("analytics log " + mFile.filename().string() + ": a line cut short was removed");
    }
    if (end == std::string::npos) return;
    const std::string body = tail.substr(0, end);
    // The body leaves out the final newline, so this search finds the one before the last line, or
    // none when that line is the only one.
    const std::size_t previous = body.rfind('\n');
    const std::string line = previous == std::string::npos ? body : body.substr(previous + 1);
    // With exceptions off, a line that is not JSON yields a discarded value; is_object is then
    // false and mLastId keeps its value.
    Json last = Json::parse(line, nullptr, false);
    if (last.is_object() && last.contains("id") && last["id"].is_number_integer()) mLastId = last["id"].get<std::int64_t>();
}

bool SimEventLog::Append(const sdk::EventStamp& stamp, const std::string& call, const std::string& argsJson) {
    // After id 7, another 7 is dropped and 8 is accepted. As mLastId starts at 0, ids have to be
    // positive.
    if (stamp.id <= mLastId) return false;
    Json args = Json::parse(argsJson, nullptr, false);
    // Text that does not parse to an object is logged as empty args, so the event itself is still
    // recorded.
    if (!args.is_object()) args = Json::object();
    // ordered_json keeps the fields in the order given here, while a plain Json would sort them by
    // name.
    nlohmann::ordered_json line = {{"id", stamp.id}, {"time", LocalTimeText(stamp.localTime)}, {"call", call}, {"args", args}};
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    // One write of a whole line: a kill leaves the line whole or cut, never interleaved.
    const int fd = ::open(mFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::Log::Warning("analytics log " + mFile.string() + " cannot be opened");
        return false;
    }
    const ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
    // This also catches the -1 of a failed write. Recover removes the partial line so that the
    // next one starts cleanly, and since the id was not taken, the same event can be appended
    // again.
    if (n != static_cast<ssize_t>(text.size())) {
        engine::Log::Warning("analytics log " + mFile.string() + ": a line was not written whole");
        Recover();
        return false;
    }
    mLastId = stamp.id;
    return true;
}

void SimGameAnalytics::Initialize(const sdk::EventStamp& stamp) { mLog.Append(stamp, "Initialize", "{}"); }

void SimGameAnalytics::SetCustomDimension01(const std::string& dimension, const sdk::EventStamp& stamp) {
    // nlohmann reads a list of pairs that each begin with a string as an object, so this gives
    // {"dimension": ...} and not an array.
    mLog.Append(stamp, "SetCustomDimension01", Dump({{"dimension", dimension}}));
}

void SimGameAnalytics::NewProgressionEvent(sdk::GAProgressionStatus status, const std::string& progression01,
                                           const sdk::EventStamp& stamp) {
    // A status other than Start and Complete is written as "Fail".
    const char* name = status == sdk::GAProgressionStatus::Start      ? "Start"
                       : status == sdk::GAProgressionStatus::Complete ? "Complete"
                                                                      : "Fail";
    mLog.Append(stamp, "NewProgressionEvent", Dump({{"status", name}, {"progression01", progression01}}));
}

void SimGameAnalytics::NewBusinessEvent(const std::string& currency, int amount, const std::string& itemType,
                                        const std::string& itemId, const std::string& cartType,
                                        const sdk::EventStamp& stamp) {
    mLog.Append(stamp, "NewBusinessEvent",
                Dump({{"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId},
                      {"cartType", cartType}}));
}

// The amount is widened to double in the JSON, so 0.1f is logged as 0.10000000149011612.
void SimGameAnalytics::NewResourceEvent(sdk::GAResourceFlowType flow, const std::string& currency, float amount,
                                        const std::string& itemType, const std::string& itemId,
                                        const sdk::EventStamp& stamp) {
    mLog.Append(stamp, "NewResourceEvent",
                Dump({{"flow", flow == sdk::GAResourceFlowType::Source ? "Source" : "Sink"},
                      {"currency", currency},
                      {"amount", amount},
                      {"itemType", itemType},
                      {"itemId", itemId}}));
}

void SimAppMetrica::ReportEvent(const std::string& message, const sdk::EventStamp& stamp) {
    mLog.Append(stamp, "ReportEvent", Dump({{"event", message}}));
}

void SimAppMetrica::ReportRevenue(const sdk::YandexAppMetricaRevenue& revenue, const sdk::EventStamp& stamp) {
    mLog.Append(stamp, "ReportRevenue", Dump({{"price", revenue.Price}, {"currency", revenue.Currency}}));
}

}  // namespace sim
