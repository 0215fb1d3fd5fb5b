/*
 * Keeps a count for each fault of a simulated market: 0 for none, a positive number for the times
 * still to come, kAlways for no end. Parse fills the counts from a text and LoadFile from a file;
 * Take uses them up, so Empty and Describe tell what is left, not what was asked for.
 */
#include "platform/sim/FaultPlan.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Indexed by the value of Fault, so the order has to be that of the enum; a name out of place
// would set off another fault.
constexpr std::string_view kNames[FaultPlan::kFaultCount] = {"refuse-connect", "fail-prices", "cancel-payment",
                                                             "fail-payment",   "fail-consume", "refund",
                                                             "fail-list"};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::string Quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out.append(s);
    out += '"';
    return out;
}

}  // namespace

std::string_view FaultPlan::Name(Fault fault) { return kNames[static_cast<int>(fault)]; }

bool FaultPlan::Parse(std::string_view text, FaultPlan* plan, std::string* error) {
    // Filled aside and copied over at the end, so a bad entry leaves *plan as it was and a good
    // text replaces all its former counts.
    FaultPlan parsed;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(start, end - start);
        if (const std::size_t hash = entry.find('#'); hash != std::string_view::npos) entry = entry.substr(0, hash);
        entry = Trim(entry);
        start = end + 1;
        // Lets doubled commas and blank lines pass; an empty text is a plan without faults.
        if (entry.empty()) continue;
        std::string_view name = entry;
        int times = kAlways;
        if (const std::size_t colon = entry.find(':'); colon != std::string_view::npos) {
            name = Trim(entry.substr(0, colon));
            const std::string_view count = Trim(entry.substr(colon + 1));
            const auto [ptr, ec] = std::from_chars(count.data(), count.data() + count.size(), times);
            // from_chars reads "-1" as a number, which would equal kAlways, and stops before the
            // "x" of "2x". The range and end checks refuse both.
            if (ec != std::errc() || ptr != count.data() + count.size() || times <= 0 || times > 1000000) {
                if (error) *error = Quoted(entry) + ": the count must be a whole number from 1";
                return false;
            }
        }
        bool known = false;
        for (int i = 0; i < kFaultCount; ++i) {
            if (kNames[i] == name) {
                // A fault named twice keeps the later count: "refund:1,refund:3" leaves 3.
                parsed.mRemaining[i] = times;
                known = true;
            }
        }
        if (!known) {
            if (error) *error = Quoted(name) + " is not a market fault";
            return false;
        }
    }
    *plan = parsed;
    return true;
}

bool FaultPlan::LoadFile(const std::string& path, FaultPlan* plan, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the fault plan " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().size() > 64 * 1024) {
        if (error) *error = path + " is too large to be a fault plan";
        return false;
    }
    std::string why;
    if (!Parse(text.str(), plan, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

bool FaultPlan::Take(Fault fault) {
    int& left = mRemaining[static_cast<int>(fault)];
    // kAlways is negative and is not counted down. A count of 2 answers true, true, then false.
    if (left == kAlways) return true;
    if (left > 0) {
        --left;
        return true;
    }
    return false;
}

bool FaultPlan::Empty() const {
    for (int left : mRemaining) {
        if (left != 0) return false;
    }
    return true;
}

// Writes the form Parse reads, such as "fail-consume:1,refund", except for "none", which Parse
// refuses as an unknown name.
std::string FaultPlan::Describe() const {
    std::string out;
    for (int i = 0; i < kFaultCount; ++i) {
        if (mRemaining[i] == 0) continue;
        if (!out.empty()) out += ",";
        out += kNames[i];
        if (mRemaining[i] != kAlways) {
            out += ':';
            out += std::to_string(mRemaining[i]);
        }
    }
    return out.empty() ? "none" : out;
}

}  // namespace sim
