/*
 * Checks that classIniFile reads and writes keys in a real file on disk. The fixture gives each
 * test a fresh folder and points ini at chat.txt in it, without creating the file. Tests then
 * either write through ini and look at the raw bytes, or write raw bytes and read them through
 * ini.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "table/ini_file.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;
    classIniFile ini;

    void SetUp() override {
        // The process id too: the same test of another build folder may run at the same moment.
        dir = fs::temp_directory_path() /
              ("qm_ini_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, since some tests
        // rely on the file not existing yet.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "chat.txt";
        ini.SetINIFileName(file);
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteRaw(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    std::string ReadRaw() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts the '=' characters, which equals the number of keys only while no value contains one.
    int KeyLines() {
        std::string text = ReadRaw();
        int n = 0;
        for (char ch : text)
            n += ch == '=';
        return n;
    }
};

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty) {
    EXPECT_EQ(ini.GetIniKey("chat", "num"), "");
    WriteRaw("[chat]\r\n1=hello\r\n");
    EXPECT_EQ(ini.GetIniKey("chat", "num"), "");
    EXPECT_EQ(ini.GetIniKey("other", "1"), "");
    EXPECT_EQ(ini.GetIniKey("chat", "1"), "hello");
    EXPECT_EQ(ini.GetIniKey("CHAT", "1"), "hello");
}

TEST_F(IniFileTest, ValueComesBackWithoutItsBlanks) {
    ini.WriteIniKey("chat", "1", "  ab ");
    EXPECT_EQ(ini.GetIniKey("chat", "1"), "ab");
}

TEST_F(IniFileTest, WriteCreatesReplacesAndAdds) {
    ASSERT_FALSE(fs::exists(file));
    ini.WriteIniKey("round1", "score", "10");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(ReadRaw().find("[round1]"), std::string::npos);
    EXPECT_EQ(KeyLines(), 1);
    ini.WriteIniKey("round1", "score", "20");
    // Still one key: the second write replaced the line instead of adding another.
    EXPECT_EQ(KeyLines(), 1);
    EXPECT_EQ(ini.GetIniKey("round1", "score"), "20");
    ini.WriteIniKey("round1", "name", "张三");
    EXPECT_EQ(KeyLines(), 2);
    EXPECT_EQ(ini.GetIniKey("round1", "name"), "张三");
    EXPECT_EQ(ini.GetIniKey("round1", "score"), "20");
}

// The test source is UTF-8, where this character takes three bytes; the file must hold its two GBK
// bytes instead.
TEST_F(IniFileTest, ChineseTextIsStoredInGbk) {
    ini.WriteIniKey("chat", "1", "中");
    EXPECT_NE(ReadRaw().find("\xD6\xD0"), std::string::npos);
}

TEST_F(IniFileTest, LongValueIsCutTo1023Bytes) {
    WriteRaw("[s]\r\nk=" + std::string(1500, 'a') + "\r\n");
    EXPECT_EQ(ini.GetIniKey("s", "k"), std::string(1023, 'a'));
}

// Each object must see what the other has just written, so neither may answer from values it
// remembered earlier.
TEST_F(IniFileTest, TwoInstancesShareTheFile) {
    classIniFile other;
    other.SetINIFileName(file);
    ini.WriteIniKey("s", "k", "v1");
    EXPECT_EQ(other.GetIniKey("s", "k"), "v1");
    other.WriteIniKey("s", "k", "v2");
    EXPECT_EQ(ini.GetIniKey("s", "k"), "v2");
}

// The fixture's own ini has a name but writes nothing here, so the folder stays empty unless the
// unnamed object puts something in it.
TEST_F(IniFileTest, WithoutAFileNameNothingIsReadOrWritten) {
    classIniFile unnamed;
    unnamed.WriteIniKey("s", "k", "v");
    EXPECT_EQ(unnamed.GetIniKey("s", "k"), "");
    EXPECT_TRUE(fs::is_empty(dir));
}

} // namespace
} // namespace qm
