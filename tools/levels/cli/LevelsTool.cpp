// The level content tool: generates the main and daily tracks in resumable
// chunks, assembles the committed content files, and measures committed
// layouts. Run without arguments for its usage.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Deal.hpp"
#include "engine/Log.hpp"
#include "tools/levels/Content.hpp"
#include "tools/levels/Dealer.hpp"
#include "tools/levels/Generator.hpp"
#include "tools/levels/Measure.hpp"

using namespace levels;
namespace fs = std::filesystem;

namespace {

// Option values as text, keyed by the name without its leading dashes. main fills it before a
// command runs; a name given twice keeps its later value, because filling it is a plain
// assignment.
struct Args {
    std::map<std::string, std::string> values;
    // Hands back the fallback only when the option was not given at all; a value that was given
    // comes back as typed, unchecked.
    std::string Get(const std::string& key, const std::string& fallback) const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    // std::stoll throws both for text that does not begin with a number and for a number too large
    // for long long. Either way the run goes on with the fallback after a logged error. Range is
    // not looked at here, so callers clamp the result themselves.
    long long Int(const std::string& key, long long fallback) const {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        try {
            return std::stoll(it->second);
        } catch (...) {
            engine::Log::Error("--" + key + " wants a number, not \"" + it->second + "\"; using " +
                               std::to_string(fallback));
            return fallback;
        }
    }
};

// Returns the exit status as well as printing, so a command can end with "return Usage()". Misuse
// gives 2, which keeps it apart from the 1 of a run that failed.
int Usage() {
    std::cerr << "usage: doranik_levels_tool generate [--track main|daily] [--from N] [--to N] [--chunk 50]\n"
                 "                                    [--work DIR] [--threads 4] [--deals 200] [--seed S]\n"
                 "       doranik_levels_tool assemble [--work DIR] [--root DIR]\n"
                 "       doranik_levels_tool measure --file main.json|daily.json [--threads 4] [--deals 200]\n"
                 "                                   [--from N] [--to N] [--table OUT]\n"
                 "       doranik_levels_tool winnable --file main.json|daily.json [--starts 20] [--threads 4]\n"
                 "       doranik_levels_tool thumbs --file main.json --tiles OUT --labels OUT [--from 1] [--to 60]\n"
                 "                                  [--columns 10]\n";
    return 2;
}

int TrackCount(Track t) { return t == Track::Main ? kMainLevels : kDailyLevels; }
const char* TrackName(Track t) { return t == Track::Main ? "main" : "daily"; }

// Level numbers are padded to four digits, so main levels 51 to 100 give "main-0051-0100.json".
// Collect finds chunks by this track prefix and reads the first number back out of the name, so
// the two must change together.
fs::path ChunkPath(const fs::path& work, Track track, int first, int last) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04d-%04d.json", TrackName(track), first, last);
    return work / name;
}

// Makes the levels chunk by chunk and writes each chunk before starting the next, so a run that is
// stopped loses only the chunk it was working on and a later run skips the finished ones. A failed
// write ends the run with 1 and leaves the earlier chunks in place.
int Generate(const Args& args) {
    const Track track = args.Get("track", "main") == "daily" ? Track::Daily : Track::Main;
    const int total = TrackCount(track);
    // Options are clamped while still long long and narrowed afterwards, so a huge value cannot
    // wrap into a plausible int. The end of the range is clamped to start no lower than "from",
    // which keeps at least one level in it.
    const int from = static_cast<int>(std::clamp<long long>(args.Int("from", 1), 1, total));
    const int to = static_cast<int>(std::clamp<long long>(args.Int("to", total), from, total));
    const int chunk = static_cast<int>(std::clamp<long long>(args.Int("chunk", 50), 1, 1000));
    const int threads = static_cast<int>(std::clamp<long long>(args.Int("threads", 4), 1, 4));
    const fs::path work = args.Get("work", "build/levels-work");
    // The seed passes through the signed option reader and back. The casts keep its bits, so the
    // default survives even if its top bit is set.
    const auto seed = static_cast<std::uint64_t>(args.Int("seed", static_cast<long long>(kDefaultSeed)));
    GenerateOptions options;
    options.deals = static_cast<int>(std::clamp<long long>(args.Int("deals", 200), 1, 10000));

    // Made for the whole track, not just the wanted range: level n takes entry n - 1 of the full
    // sequence, so it gets the same shape whichever range a run covers.
    const auto shapes = ShapeSequence(seed, track, total);
    const auto started = std::chrono::steady_clock::now();
    // Chunks are aligned to the chunk size, so runs with other ranges reuse them.
    for (int first = ((from - 1) / chunk) * chunk + 1; first <= to; first += chunk) {
        // A chunk ends at its own boundary or at the end of the track, not at "to". With chunk 50,
        // from 120 and to 130, first is (119 / 50) * 50 + 1 = 101 and last is 150, so the whole of
        // 101 to 150 is made.
        const int last = std::min(first + chunk - 1, total);
        const fs::path path = ChunkPath(work, track, first, last);
        // The name holds only the track and the range. Levels for another seed or deal count
        // therefore need another work folder, or the old chunks removed.
        if (fs::exists(path)) {
            std::cerr << "skip " << path.string() << " (already made)\n";
            continue;
        }
        std::vector<StoredLevel> levels(static_cast<std::size_t>(last - first + 1));
        // Hands out level numbers to the workers. Each number is drawn once, so each worker writes
        // to slots of its own and levels needs no lock; it is sized beforehand because growing it
        // would move the slots under the other threads.
        std::atomic<int> next{first};
        auto worker = [&] {
            // A worker stops on the first number past the end. The counter overshoots by one for
            // each thread, which is harmless because every number is checked before use.
            for (int n; (n = next.fetch_add(1)) <= last;) {
                // Seed, track, level number and shape are all that goes into the plan; which
                // thread drew the number is not among them.
                Plan plan = PlanLevel(seed, track, n, shapes[static_cast<std::size_t>(n - 1)]);
                levels[static_cast<std::size_t>(n - first)] = Store(GenerateLevel(seed, plan, options));
            }
        };
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
        // All workers must be done before levels is read below, and before the locals they hold by
        // reference go out of scope.
        for (auto& t : pool) t.join();
        if (!WriteChunk(path, track, seed, first, levels)) return 1;
        int met = 0;
        for (const auto& l : levels) met += l.met;
        // Counted from the start of the run, so the printed time grows from chunk to chunk and
        // does not show what one chunk cost.
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cerr << path.string() << ": " << met << "/" << levels.size() << " met, " << elapsed << " s so far\n";
    }
    return 0;
}

// Joins the chunk files of one track into a single list and accepts it only when it runs from
// level 1 to the full count without a gap or an overlap. On false the reason may already be logged
// and out may hold part of the track, so callers must not use it.
bool Collect(const fs::path& work, Track track, StoredTrack& out) {
    const int total = TrackCount(track);
    std::map<int, fs::path> chunks;
    // With an error code, a work folder that cannot be opened gives an empty listing instead of an
    // exception. The run then ends at the count check below, reporting 0 levels.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work, ec)) {
        auto name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix. Including the dash keeps out files whose names
        // merely begin with the same letters.
        if (name.rfind(std::string(TrackName(track)) + "-", 0) == 0 && entry.path().extension() == ".json") {
            int first = 0;
            // Reads the number after the first dash: "main-0051-0100.json" gives 51, since %d
            // takes the padding zeros as decimal and stops at the next dash.
            if (std::sscanf(name.c_str() + name.find('-') + 1, "%d", &first) != 1 || first < 1) {
                engine::Log::Warning("ignoring " + entry.path().string() + ": not a chunk name");
                continue;
            }
            // Keyed by first level, so the map yields the chunks in level order whatever order the
            // folder lists them in.
            chunks[first] = entry.path();
        }
    }
    out.levels.clear();
    for (auto& [first, path] : chunks) {
        int start = 0;
        StoredTrack part;
        if (!ReadChunk(path, start, part)) return false;
        // The start stored inside the file counts here, not the one in its name. With 50 levels
        // collected the next chunk must start at 51; a higher start means a gap, a lower one an
        // overlap, and both would shift the levels that follow, whose numbers are just their
        // positions.
        if (start != static_cast<int>(out.levels.size()) + 1) {
            engine::Log::Error(path.string() + " starts at " + std::to_string(start) + "; expected " +
                               std::to_string(out.levels.size() + 1));
            return false;
        }
        out.seed = part.seed;
        out.version = part.version;
        for (auto& l : part.levels) out.levels.push_back(std::move(l));
    }
    // Chunks missing from the end leave no gap for the loop to notice, so the total is checked as
    // well.
    if (static_cast<int>(out.levels.size()) != total) {
        engine::Log::Error(std::string(TrackName(track)) + ": " + std::to_string(out.levels.size()) + " of " +
                           std::to_string(total) + " levels generated so far");
        return false;
    }
    return true;
}

// Prints one row per band of consecutive levels and then the total of targets met. Minima begin at
// 1 and maxima at 0, which works for shares between 0 and 1.
void Summary(const char* title, const StoredTrack& track, int band) {
    // Rows go through printf and headings through cout. They come out in order because the two
    // streams are synchronized by default; turning that off would mix them up.
    std::cout << title << " (" << track.levels.size() << " levels)\n";
    std::cout << "  band        perfect(min/mean)  bot(min/mean/max)   unknown(max) met\n";
    int metAll = 0;
    for (std::size_t start = 0; start < track.levels.size(); start += static_cast<std::size_t>(band)) {
        // The last band may be short: 250 levels in bands of 100 end with 201-250, and its means
        // are divided by 50, not 100.
        std::size_t end = std::min(track.levels.size(), start + static_cast<std::size_t>(band));
        double pmin = 1, psum = 0, bmin = 1, bsum = 0, bmax = 0, umax = 0;
        int met = 0;
        for (std::size_t i = start; i < end; ++i) {
            const auto& m = track.levels[i].measured;
            pmin = std::min(pmin, m.perfect);
            psum += m.perfect;
            bmin = std::min(bmin, m.bot);
            bmax = std::max(bmax, m.bot);
            bsum += m.bot;
            umax = std::max(umax, m.unknown);
            met += track.levels[i].met;
        }
        double n = double(end - start);
        metAll += met;
        std::printf("  %4zu-%-4zu   %.3f / %.3f      %.3f / %.3f / %.3f   %.3f        %d/%zu\n", start + 1, end, pmin,
                    psum / n, bmin, bsum / n, bmax, umax, met, end - start);
    }
    std::printf("  targets met: %d of %zu\n", metAll, track.levels.size());
}

// Reads and checks both tracks completely before the first write, so an incomplete track or a
// refused layout leaves the content files as they were.
int Assemble(const Args& args) {
    const fs::path work = args.Get("work", "build/levels-work");
    const fs::path root = args.Get("root", ".");
    StoredTrack main, daily;
    if (!Collect(work, Track::Main, main) || !Collect(work, Track::Daily, daily)) return 1;
    for (std::size_t i = 0; i < main.levels.size(); ++i) {
        // An empty text from Problem means the layout is accepted; otherwise it holds the reason,
        // and one such level stops the whole assembly.
        if (auto p = main.levels[i].layout.Problem(); !p.empty()) {
            engine::Log::Error("main level " + std::to_string(i + 1) + " would be refused: " + p);
            return 1;
        }
    }
    for (std::size_t i = 0; i < daily.levels.size(); ++i) {
        if (auto p = daily.levels[i].layout.Problem(); !p.empty()) {
            engine::Log::Error("daily level " + std::to_string(i + 1) + " would be refused: " + p);
            return 1;
        }
    }
    // Written one after another, stopping at the first failure; files written before it stay
    // changed. The gifts are stored with the main track's seed.
    if (!WriteMain(root / "content/levels/main.json", main) || !WriteDaily(root / "content/levels/daily.json", daily) ||
        !WriteGifts(root / "content/progress_gifts.json", ProgressGifts(kMainLevels), main.seed) ||
        !WriteMeasureTable(root / "docs/levels/main-measured.txt", main) ||
        !WriteMeasureTable(root / "docs/levels/daily-measured.txt", daily))
        return 1;
    Summary("main", main, 100);
    Summary("daily", daily, 31);
    return 0;
}

// Measures the chosen levels of a content file again and reports on them. The new figures replace
// the stored ones in memory only; the content file is not written.
int MeasureFile(const Args& args) {
    const fs::path file = args.Get("file", "");
    if (file.empty()) return Usage();
    StoredTrack track;
    // The file name alone picks the reader, the seeds and the band size: "daily" anywhere in it
    // means the daily track, and folder names do not count.
    bool daily = file.filename().string().find("daily") != std::string::npos;
    if (!(daily ? ReadDaily(file, track) : ReadMain(file, track))) return 1;
    const int count = static_cast<int>(track.levels.size());
    const int from = static_cast<int>(std::clamp<long long>(args.Int("from", 1), 1, std::max(count, 1)));
    const int to = static_cast<int>(std::clamp<long long>(args.Int("to", count), from, std::max(count, 1)));
    const int threads = static_cast<int>(std::clamp<long long>(args.Int("threads", 4), 1, 4));
    MeasureOptions options;
    options.deals = static_cast<int>(std::clamp<long long>(args.Int("deals", 200), 1, 10000));
    const Track kind = daily ? Track::Daily : Track::Main;

    const auto started = std::chrono::steady_clock::now();
    std::atomic<int> next{from};
    auto worker = [&] {
        for (int n; (n = next.fetch_add(1)) <= to;) {
            auto& level = track.levels[static_cast<std::size_t>(n - 1)];
            // The seed comes from the file's own seed, the track and the level number, so neither
            // the range nor the number of threads changes it. The constant sets these deals apart
            // from those of Winnable, which mixes in another.
            level.measured = Measure(level.layout, LevelSeed(track.seed, kind, n) ^ 0xDEA1ULL, options);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    StoredTrack part;
    part.seed = track.seed;
    // The end of an iterator range is exclusive, so only "from" is shifted by one: 11 to 20 copies
    // indexes 10 to 19, ten levels.
    part.levels.assign(track.levels.begin() + (from - 1), track.levels.begin() + to);
    Summary(file.string().c_str(), part, daily ? 31 : 100);
    double unknownDeals = 0, maxNodes = 0;
    for (const auto& l : part.levels) {
        // unknown is a share of the deals and is turned back into a number here: 0.02 of 200 deals
        // adds 4.
        unknownDeals += l.measured.unknown * l.measured.deals;
        maxNodes = std::max(maxNodes, double(l.measured.maxNodes));
    }
    std::printf("measured %d layouts x %d deals with %d threads in %.1f s; unknown deals %.0f; most nodes in one deal %.0f\n",
                to - from + 1, options.deals, threads, seconds, unknownDeals, maxNodes);
    if (auto table = args.Get("table", ""); !table.empty()) {
        if (!WriteMeasureTable(table, part)) return 1;
    }
    return 0;
}

// Level starts as the game makes them, with its check that a deal can be
// won: how many starts dealt again, how many deals that took, and how many
// starts ran out of budget and played the best deal found. The node budget
// is the game's; its clock guard is left out, so a run gives the same
// figures on every machine.
int Winnable(const Args& args) {
    const fs::path file = args.Get("file", "");
    if (file.empty()) return Usage();
    StoredTrack track;
    const bool daily = file.filename().string().find("daily") != std::string::npos;
    if (!(daily ? ReadDaily(file, track) : ReadMain(file, track))) return 1;
    const int count = static_cast<int>(track.levels.size());
    const int starts = static_cast<int>(std::clamp<long long>(args.Int("starts", 20), 1, 100000));
    const int threads = static_cast<int>(std::clamp<long long>(args.Int("threads", 4), 1, 4));
    const Track kind = daily ? Track::Daily : Track::Main;
    DealBudget budget;
    budget.MaxSeconds = 0;

    // Each worker counts in a Tally of its own and adds it to the total once, at the end, so
    // threads do not wait for each other on every start. mostDeals begins at 1 because a start
    // takes at least one deal.
    struct Tally {
        long long redealt = 0, extraDeals = 0, notWon = 0, firstRedealt = 0;
        int mostDeals = 1, levelsRedealt = 0;
        double slowest = 0, seconds = 0;
    } total;
    std::mutex totalMutex;
    std::atomic<int> next{1};
    const auto started = std::chrono::steady_clock::now();
    auto worker = [&] {
        Tally local;
        for (int n; (n = next.fetch_add(1)) <= count;) {
            auto level = track.levels[static_cast<std::size_t>(n - 1)].layout.ToLevel(n);
            bool any = false;
            for (int s = 0; s < starts; ++s) {
                // A fresh generator for each start, seeded from the level and the start's index,
                // so a start's random numbers do not depend on the starts before it or on the
                // thread that runs it.
                engine::RandomGenerator random(DealSeed(LevelSeed(track.seed, kind, n) ^ 0x57A7ULL, s));
                // The clock runs around the deal alone, leaving out building the level and
                // seeding.
                const auto t0 = std::chrono::steady_clock::now();
                WinnableDeal dealt = DealWinnable(*level, random, budget);
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                local.seconds += t;
                local.slowest = std::max(local.slowest, t);
                // Deals includes the first one, so 3 deals count as one re-dealt start and two
                // extra deals.
                if (dealt.Deals > 1) {
                    ++local.redealt;
                    any = true;
                    if (s == 0) ++local.firstRedealt;
                }
                local.extraDeals += dealt.Deals - 1;
                local.notWon += !dealt.Winnable;
                local.mostDeals = std::max(local.mostDeals, dealt.Deals);
            }
            // Adds at most 1 for a level, however many of its starts were dealt again.
            local.levelsRedealt += any;
        }
        // Sums are added and maxima compared, under the lock because workers can finish at the
        // same moment.
        std::lock_guard lock(totalMutex);
        total.redealt += local.redealt;
        total.extraDeals += local.extraDeals;
        total.notWon += local.notWon;
        total.firstRedealt += local.firstRedealt;
        total.mostDeals = std::max(total.mostDeals, local.mostDeals);
        total.levelsRedealt += local.levelsRedealt;
        total.slowest = std::max(total.slowest, local.slowest);
        total.seconds += local.seconds;
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Multiplied as doubles, since levels times starts could exceed an int.
    const double all = double(count) * starts;
    std::printf("%s: %d levels x %d starts = %.0f starts in %.1f s\n", file.string().c_str(), count, starts, all, wall);
    std::printf("  re-dealt starts %lld (%.3f %%), extra deals %lld, at most %d deals in one start\n", total.redealt,
                100.0 * double(total.redealt) / all, total.extraDeals, total.mostDeals);
    std::printf("  first start of each level re-dealt: %lld of %d levels; levels with any re-deal: %d\n",
                total.firstRedealt, count, total.levelsRedealt);
    std::printf("  starts left without a deal shown winnable (best found played): %lld\n", total.notWon);
    // Uses the time summed over all threads, not the wall time, so the mean is the cost of one
    // start even when several run side by side.
    std::printf("  check time per start: mean %.3f ms, slowest %.2f ms\n", 1000.0 * total.seconds / all,
                1000.0 * total.slowest);
    return 0;
}

// Tiles of a run of levels as rectangles for a contact sheet: each level in
// its own square of a grid, tiles listed lowest sheet first so a plotter
// draws upper sheets over lower ones.
int Thumbs(const Args& args) {
    StoredTrack track;
    if (!ReadMain(args.Get("file", "content/levels/main.json"), track)) return 1;
    const int count = static_cast<int>(track.levels.size());
    if (count == 0) return 1;
    const int from = static_cast<int>(std::clamp<long long>(args.Int("from", 1), 1, count));
    const int to = static_cast<int>(std::clamp<long long>(args.Int("to", 60), from, count));
    const int columns = static_cast<int>(std::clamp<long long>(args.Int("columns", 10), 1, 100));
    std::string tiles, labels;
    int top = 0;
    // The most sheets found in the chosen range; levels with fewer simply add nothing on the upper
    // passes.
    for (int n = from; n <= to; ++n) top = std::max(top, track.levels[static_cast<std::size_t>(n - 1)].layout.Sheets());
    char line[160];
    // The sheet is the outermost loop, so sheet 0 of all the levels is listed before sheet 1 of
    // the first. That costs one pass over the cells per sheet but needs no sorting.
    for (int sheet = 0; sheet < top; ++sheet) {
        for (int n = from; n <= to; ++n) {
            const int k = n - from;
            // Squares are 11 units wide and 12.5 high. With 10 columns, k = 12 falls in column 2
            // of row 1, giving ox = 22 and oy = 12.5; the row relies on integer division.
            const double ox = (k % columns) * 11.0, oy = (k / columns) * 12.5;
            for (const Cell& c : track.levels[static_cast<std::size_t>(n - 1)].layout.cells) {
                if (c.sheet != sheet) continue;
                // Odd sheets sit half a cell right and down from even ones. In the first square,
                // column 3, row 2 on sheet 1 becomes "3.50 -2.50 1"; y is negated because rows
                // count downwards while a plot's y grows upwards.
                const double half = c.sheet % 2 ? 0.5 : 0.0;
                std::snprintf(line, sizeof line, "%.2f %.2f %d\n", ox + c.col + half, -(oy + c.row + half), c.sheet);
                tiles += line;
            }
        }
    }
    for (int n = from; n <= to; ++n) {
        const int k = n - from;
        const auto& l = track.levels[static_cast<std::size_t>(n - 1)];
        // The label is centred at half the square's width, 11 units below its top, and reads
        // level: tiles/sheets/types.
        std::snprintf(line, sizeof line, "%.2f %.2f \"%d: %zu/%d/%d\"\n", (k % columns) * 11.0 + 5.5,
                      -((k / columns) * 12.5 + 11.0), n, l.layout.cells.size(), l.layout.Sheets(), l.layout.types);
        labels += line;
    }
    std::ofstream(args.Get("tiles", "tiles.dat")) << tiles;
    std::ofstream(args.Get("labels", "labels.dat")) << labels;
    return 0;
}

}  // namespace

// Reads the command and then strict pairs of name and value. Names are not checked against the
// command, so an option it does not know is stored and has no effect.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string command = argv[1];
    Args args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // A word without dashes and an option without a value after it both end in the usage text,
        // before any work is done.
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "unexpected argument " << a << "\n";
            return Usage();
        }
        // The increment consumes the value, so it is taken as it stands even when it begins with a
        // dash, as a negative number does.
        args.values[a.substr(2)] = argv[++i];
    }
    if (command == "generate") return Generate(args);
    if (command == "assemble") return Assemble(args);
    if (command == "measure") return MeasureFile(args);
    if (command == "winnable") return Winnable(args);
    if (command == "thumbs") return Thumbs(args);
    return Usage();
}
