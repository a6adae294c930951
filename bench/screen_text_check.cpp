// Reads the pictures kept by scenario runs (ZOLKA_SCREEN_TEXT_PICTURES) with
// the text reader, each process's pictures in turn through one reader as the
// runner read them, and with the exhaustive search, and compares the
// characters and lines found. Prints every difference; exits 1 on any.
//   screen_text_check <folder> [threads]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AsciiLib.h"
#include "exhaustive_reader.h"
#include "png_file.h"
#include "screen_text.h"

int main(int argc, char** argv)
{
    // Usage errors exit with 2, apart from the 1 that reports differences or an empty run.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [threads]\n", argv[0]);
        return 2;
    }
    // <process>-<read>.png: one sequence per process, in the order read.
    std::map<std::string, std::vector<std::string>> runs;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        const std::string name = entry.path().filename().string();
        const size_t dash = name.find('-');
        // Files that are not .png or have no dash are skipped; the process is the text before the
        // first dash, so "a-b-3.png" belongs to "a".
        if (entry.path().extension() != ".png" || dash == std::string::npos) continue;
        runs[name.substr(0, dash)].push_back(entry.path().string());
    }
    std::vector<std::vector<std::string>> work;
    for (auto& [process, files] : runs) {
        // Sorting by file name sets the order in which one reader goes through a process's
        // pictures.
        std::sort(files.begin(), files.end());
        work.push_back(std::move(files));
    }
    std::atomic<size_t> next{0}, pictures{0}, characters{0}, lines{0}, differences{0};
    std::mutex print;
    auto check_runs = [&] {
        // The shared atomic counter hands each process's sequence to exactly one thread; a thread
        // stops once its index is past the last sequence.
        for (size_t i = next++; i < work.size(); i = next++) {
            // A fresh reader per sequence, kept across its pictures, so the state one picture
            // leaves affects the next, as in the run.
            sim::ScreenTextReader reader(AsciiLib);
            for (const std::string& file : work[i]) {
                const std::optional<sim::Picture> picture = sim::read_png(file);
                // An unreadable picture counts as a difference and is not compared.
                if (!picture) {
                    std::lock_guard lock(print);
                    std::fprintf(stderr, "%s: cannot read\n", file.c_str());
                    ++differences;
                    continue;
                }
                const std::vector<sim::ScreenText>& read = reader.read(*picture);
                const std::vector<sim::ScreenCharacter> want = screen_text_check::find_exhaustively(*picture, AsciiLib);
                // Both the characters found and their grouping into lines must match.
                const bool same = reader.characters() == want && read == sim::lines_of(want);
                ++pictures;
                characters += want.size();
                lines += read.size();
                if (!same) {
                    ++differences;
                    std::lock_guard lock(print);
                    std::printf("%s: the reader found\n%sthe exhaustive search\n%s", file.c_str(),
                                sim::describe_screen_text(read).c_str(),
                                sim::describe_screen_text(sim::lines_of(want)).c_str());
                }
            }
        }
    };
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
    std::vector<std::thread> pool;
    // A thread count of 0, from a non-numeric argument or from hardware_concurrency, still starts
    // one thread.
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(check_runs);
    for (std::thread& t : pool) t.join();
    std::printf("%zu pictures of %zu runs: %zu characters in %zu lines; %zu differ\n", pictures.load(), work.size(),
                characters.load(), lines.load(), differences.load());
    // An empty folder yields no pictures and so exits with 1 as well.
    return differences == 0 && pictures > 0 ? 0 : 1;
}
