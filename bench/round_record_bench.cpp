// Writing one settlement's round record into the history file: into an empty file, and after a hundred hands.
// The record has the table's keys (names, avatars, eight columns of lines, colours), about 85 of them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/ini.h"

namespace {

// Puts the whole record in one section, "juNum:" plus the hand number. The keys all differ, so no
// entry replaces another: 4 * 2 for names and avatars, 8 * (1 + 8) for the columns and their lines
// and 4 colours make 84.
std::vector<plat::ProfileEntry> Record(int n) {
    const std::string s = "juNum:" + std::to_string(n);
    std::vector<plat::ProfileEntry> e;
    for (int i = 0; i <= 3; ++i) {
        e.push_back({s, "name( " + std::to_string(i) + " )", "玩家" + std::to_string(i)});
        e.push_back({s, "PicIndex( " + std::to_string(i) + " )", std::to_string(i + 3)});
    }
    for (int j = 0; j <= 7; ++j) {
        e.push_back({s, "count( " + std::to_string(j) + " )", "8"});
        for (int k = 0; k < 8; ++k)
            e.push_back(
                {s, "count( " + std::to_string(j) + " )( " + std::to_string(k) + " )",
                 "第" + std::to_string(n) + "局  番数 " + std::to_string(k) + "  得分 " + std::to_string(k * 40)});
    }
    for (int i = 0; i <= 3; ++i)
        e.push_back({s, "count( " + std::to_string(i) + " ) ForeColor", std::to_string(255 * i)});
    return e;
}

// The process id in the name keeps two runs at the same time out of each other's files; the
// destructor removes the directory with everything in it.
struct HistoryDir {
    std::filesystem::path dir;
    HistoryDir() {
        dir = std::filesystem::temp_directory_path() / ("qm-record-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~HistoryDir() { std::filesystem::remove_all(dir); }
};

void WriteRecordInto(benchmark::State& state, int handsBefore) {
    HistoryDir h;
    const std::filesystem::path file = h.dir / "info.qv";
    std::string before;
    if (handsBefore > 0) {
        for (int n = 1; n <= handsBefore; ++n)
            plat::WritePrivateProfileStrings(Record(n), file);
        before = plat::ReadFileBytes(file).value_or("");
    }
    // The hands before are numbered from 1 to handsBefore, so this number is new to the file:
    // after 100 hands the timed write adds section 101.
    const std::vector<plat::ProfileEntry> record = Record(handsBefore + 1);
    for (auto _ : state) {
        // The file is put back to its starting state outside the timing. Without this, every pass
        // after the first would find the record already there and measure a rewrite.
        state.PauseTiming();
        if (handsBefore > 0)
            plat::WriteFileBytes(file, before);
        else
            std::filesystem::remove(file);
        state.ResumeTiming();
        if (!plat::WritePrivateProfileStrings(record, file)) state.SkipWithError("the record was not written");
    }
}

// With no hands before, the file is removed ahead of each write, so the timed call starts from a
// file that does not exist.
void BM_RoundRecordIntoAnEmptyFile(benchmark::State& state) {
    WriteRecordInto(state, 0);
}
BENCHMARK(BM_RoundRecordIntoAnEmptyFile)->Unit(benchmark::kMillisecond);

void BM_RoundRecordAfter100Hands(benchmark::State& state) {
    WriteRecordInto(state, 100);
}
BENCHMARK(BM_RoundRecordAfter100Hands)->Unit(benchmark::kMillisecond);

} // namespace
