// The sounds of a whole hand, heard through the real sound layer on SDL's dummy audio driver: the client (with
// QM_SOUND_TRACE=1) says on standard error which files it opened and played, and the generated stand-in set in the
// hall's shared folders beside the built client is what it plays. A voice missing from the set loses that sound
// and nothing else.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_case.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct SoundLine {
    std::string what; // "play", "opened", "cannot open", ...
    fs::path file;
};

// The trace lines of the client's output, in order: "play <file> once|looping", "opened <file>",
// "cannot open <file>: <why>".
std::vector<SoundLine> SoundTrace(const std::string& output) {
    std::vector<SoundLine> out;
    std::stringstream ss(output);
    std::string l;
    auto starts = [&l](const std::string& what) { return l.rfind("sound: " + what, 0) == 0; };
    while (std::getline(ss, l)) {
        if (starts("play ")) {
            const std::string rest = l.substr(12);
            out.push_back({"play", rest.substr(0, rest.rfind(' '))});
        } else if (starts("opened ")) {
            out.push_back({"opened", l.substr(14)});
        } else if (starts("cannot open ")) {
            const std::string rest = l.substr(19);
            out.push_back({"cannot open", rest.substr(0, rest.find(": "))});
        }
    }
    return out;
}

bool Played(const std::vector<SoundLine>& trace, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < trace.size(); ++i)
        if (trace[i].what == "play" && trace[i].file.filename() == name) return true;
    return false;
}

// A call voice: "v" + pack 27 + id + sex + digit + the clip of chi, peng, kong or a win.
bool IsCallVoice(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name.size() < 9 || name.rfind("v27", 0) != 0 || file.parent_path().filename() != "varrow") return false;
    const std::string clip = name.substr(7, name.size() - 7 - 4);
    for (const char* call :
         {"01", "02", "03", "04", "05", "06", "09", "38", "00000000", "20000000", "01000000", "02000000"})
        if (clip == call) return true;
    return false;
}

class SoundE2e : public E2eCase {
protected:
    void PlayTheHand() {
        Bench& b = *bench;
        b.SetEnv("QM_SOUND_TRACE=1");
        ASSERT_TRUE(b.StartTable(kOneHand));
        ASSERT_TRUE(b.StartHall(HallArgs()));
        ASSERT_TRUE(b.WaitFor(b.TableLog(), "S>C Settlement(17)", 80, 4)) << "the hand did not end";
        EXPECT_TRUE(b.WaitFor(b.TableLog(), "C>S TableState(16) seat=1[S0] ready", 35)) << b.Read(b.TableLog());
        trace = SoundTrace(b.Read(b.ClientOutput()));
    }
    std::vector<SoundLine> trace;
};

// Names and change times of everything in a folder tree.
std::vector<std::pair<std::string, fs::file_time_type>> Listing(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::file_time_type>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back({e.path().string(), fs::last_write_time(e.path())});
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SoundE2e, AWholeHandPlaysItsEffectsAndCallVoicesFromTheGeneratedSet) {
    const auto before = Listing(QM_E2E_SHARED_FOLDER);
    PlayTheHand();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Listing(QM_E2E_SHARED_FOLDER) == before) << "the client wrote into the shared folders";
    const std::string output = bench->Read(bench->ClientOutput());
    ASSERT_NE(output.find("sound: device open"), std::string::npos) << output;
    for (const char* effect : {"majiang.wav", "qupai.wav", "dapai.wav", "zhise.wav", "tishi.wav"})
        EXPECT_TRUE(Played(trace, effect)) << effect << " was not played\n" << output;
    bool callVoice = false;
    const fs::path shared = fs::canonical(QM_E2E_SHARED_FOLDER);
    for (const SoundLine& s : trace) {
        // Everything the hand asks for is in the generated set, in the hall's shared folders beside the client.
        EXPECT_NE(s.what, "cannot open") << s.file;
        std::error_code ec;
        EXPECT_EQ(fs::canonical(s.file, ec).string().rfind(shared.string() + "/", 0), 0u) << s.file;
        if (s.what == "play" && IsCallVoice(s.file)) callVoice = true;
    }
    EXPECT_TRUE(callVoice) << "no call voice was played\n" << output;
}

TEST_F(SoundE2e, AMissingVoiceFileLosesOnlyThatSound) {
    // A program folder of its own beside a copy of the shared folders in which every speaker's peng voice ("02")
    // is missing: the bots' pengs are heard without their voice.
    const fs::path game = bench->Dir() / "hall" / "game";
    const fs::path common = bench->Dir() / "hall" / "common";
    fs::create_directories(game);
    fs::create_directories(common / "varrow");
    std::error_code ec;
    fs::create_hard_link(QM_E2E_QMROX, game / "qmrox", ec);
    if (ec) fs::copy_file(QM_E2E_QMROX, game / "qmrox");
    fs::create_directory_symlink(fs::path(QM_E2E_SHARED_FOLDER) / "music", common / "music");
    int left = 0;
    for (const auto& e : fs::directory_iterator(fs::path(QM_E2E_SHARED_FOLDER) / "varrow")) {
        const std::string name = e.path().filename().string();
        if (name.size() == 13 && name.compare(7, 6, "02.wav") == 0) continue;
        fs::create_symlink(e.path(), common / "varrow" / name);
        ++left;
    }
    ASSERT_GT(left, 0);
    bench->SetClient(game / "qmrox");

    PlayTheHand();
    if (HasFatalFailure()) return;
    const std::string output = bench->Read(bench->ClientOutput());
    ASSERT_TRUE(bench->WaitFor(bench->TableLog(), "op=peng", 1)) << "no peng in this hand";
    std::size_t missing = trace.size();
    for (std::size_t i = 0; i < trace.size() && missing == trace.size(); ++i)
        if (trace[i].what == "cannot open") missing = i;
    ASSERT_LT(missing, trace.size()) << "the missing voice was never asked for\n" << output;
    const std::string name = trace[missing].file.filename().string();
    EXPECT_EQ(name.substr(name.size() - 6), "02.wav") << output;
    EXPECT_EQ(trace[missing].file.parent_path().parent_path().filename(), "common");
    // Only the peng voices are lost: the discard before it was heard, and so is everything after it.
    const std::vector<SoundLine> before(trace.begin(), trace.begin() + static_cast<long>(missing));
    EXPECT_TRUE(Played(before, "dapai.wav")) << output;
    EXPECT_TRUE(Played(trace, "dapai.wav", missing + 1)) << output;
    for (const SoundLine& s : trace) {
        if (s.what == "cannot open") {
            EXPECT_EQ(s.file.filename().string().substr(7), "02.wav") << s.file;
        }
    }
}

} // namespace
} // namespace e2e
