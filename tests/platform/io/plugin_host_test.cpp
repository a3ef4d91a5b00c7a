// The plug-in host with the scripted test module: registration, creation by identifier, late-bound calls with
// by-reference arguments, errors, and the refusals of unsafe module files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/runtime_error.h"
#include "platform/core/temp_dir.h"
#include "platform/io/plugin_host.h"

namespace {

namespace fs = std::filesystem;
using plat::Variant;
using plat::VariantArray;
using plat::VariantType;

// Must match QM_TEST_PROG_ID as the module was built, or qm_plugin_entry returns no object.
constexpr const char* kProgId = "QmTest.Scripted";

// Gives 0 when nothing was raised. Exceptions other than RuntimeError pass through and fail the
// test.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const plat::RuntimeError& e) {
        return static_cast<int>(e.Number());
    }
    return 0;
}

// Each test gets its own temporary folder with a program folder, a folder outside it and a
// registry. `tmp` must stay the first member, because the others derive their paths from it.
struct PluginTest : ::testing::Test {
    qmtest::TempDir tmp;
    fs::path program = tmp / "program";
    fs::path elsewhere = tmp / "elsewhere";
    plat::Registry registry{tmp / "registry"};
    plat::PluginHost host{registry, program};

    PluginTest() {
        // The folders are made after `host` has been constructed, which is given only the path.
        fs::create_directories(program);
        fs::create_directories(elsewhere);
    }
    // A copy of a built module at `dir/name` with `mode`.
    fs::path Install(const char* built, const fs::path& dir, const std::string& name, fs::perms mode) {
        const fs::path to = dir / name;
        fs::copy_file(built, to, fs::copy_options::overwrite_existing);
        // The mode is set explicitly because the copy would otherwise carry over the permissions
        // of the built file.
        fs::permissions(to, mode);
        return to;
    }
    fs::path InstallGood() { return Install(QM_SCRIPTED_MODULE, program, "scripted.so", fs::perms(0644)); }
    std::shared_ptr<plat::PluginObject> Create() {
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(host.RegisterModule(InstallGood())) << host.LastError();
        auto o = host.CreateObject(kProgId);
        // The script and the record are kept by the module, not the object, so leftovers of an
        // earlier user are cleared before the test starts.
        o->Call("QmClear");
        return o;
    }
    std::vector<std::string> Calls(plat::PluginObject& o) {
        const Variant v = o.Call("QmCalls");
        std::vector<std::string> out;
        const VariantArray& a = v.GetArray();
        for (int i = a.LBound(); i <= a.UBound(); ++i)
            out.push_back(a.GetString(i));
        return out;
    }
};

TEST_F(PluginTest, CreatedByIdentifierAfterRegistration) {
    EXPECT_EQ(ErrorOf([&] { host.CreateObject(kProgId); }), 429) << "nothing is registered yet";
    const fs::path module = InstallGood();
    ASSERT_TRUE(host.RegisterModule(module)) << host.LastError();
    // The stored path is the canonical one, so the expected value has to be resolved too; the
    // temporary folder may itself lie behind a link.
    EXPECT_EQ(registry.GetStringValue(std::string("HKEY_CLASSES_ROOT\\") + kProgId, "Module"),
              fs::canonical(module).string());
    auto object = host.CreateObject(kProgId);
    ASSERT_TRUE(object);
    // A second host (the next run of the program) creates it from the registration alone.
    plat::PluginHost later(registry, program);
    EXPECT_TRUE(later.CreateObject(kProgId));
    EXPECT_EQ(ErrorOf([&] { host.CreateObject("QmTest.Other"); }), 429);
    EXPECT_EQ(ErrorOf([&] { host.CreateObject("..\\..\\x"); }), 429) << "identifiers are names, never paths";
}

TEST_F(PluginTest, MembersChangeTheirByReferenceArguments) {
    auto o = Create();
    ASSERT_TRUE(o);
    // The last argument is a count, not an upper bound: 0 and 3 give the elements 0 To 2.
    plat::VariantArray tiles(VariantType::Byte, 0, 3);
    tiles.SetInt(0, 11);
    tiles.SetInt(1, 12);
    tiles.SetInt(2, 13);
    VariantArray grid(VariantType::Long, 1, 2, 0, 3);
    // SetInt takes the value between the two indexes, so this puts 99 at (2, 1). GetInt below
    // takes the indexes side by side.
    grid.SetInt(2, 99, 1);
    // After the member and its result come pairs of index and value: 1 gets the text, 2 the grid,
    // 3 the 2.5. Index 0 is left out on purpose, so `seat` must come back unchanged.
    Variant script[] = {
        Variant::String("GetItem"), Variant::Boolean(true), Variant::Long(1), Variant::String("宝石"),
        Variant::Long(2),           Variant::Array(grid),   Variant::Long(3), Variant::Double(2.5),
    };
    o->Call("QmScript", script[0], script[1], script[2], script[3], script[4], script[5], script[6], script[7]);

    Variant seat = Variant::Integer(2);
    Variant name = Variant::String("old");
    Variant table = Variant::Array(tiles);
    Variant ratio = Variant::Long(0);
    // The lower-case name still finds the script for "GetItem", because the module folds both.
    const Variant result = o->Call("getitem", seat, name, table, ratio);
    EXPECT_TRUE(result.AsBoolean());
    EXPECT_EQ(seat.Describe(), "Integer 2") << "an argument the member does not write keeps its value";
    EXPECT_EQ(name.AsString(), "宝石");
    ASSERT_EQ(table.Type(), VariantType::Array);
    // The argument went in as Byte(0 To 2). Its element type, bounds and number of dimensions are
    // all replaced, not only its contents.
    EXPECT_EQ(table.Describe(), "Long(1 To 2, 0 To 2)");
    EXPECT_EQ(table.GetArray().GetInt(2, 1), 99);
    EXPECT_EQ(ratio.Type(), VariantType::Double);
    EXPECT_EQ(ratio.AsDouble(), 2.5);
    // The record shows the arguments as they were before the writes, "old" and Long 0, and has no
    // entry for QmScript.
    EXPECT_EQ(Calls(*o), std::vector<std::string>{"getitem(Integer 2, String \"old\", Byte(0 To 2), Long 0)"});
}

TEST_F(PluginTest, UnknownMembersAndFailuresRaise) {
    auto o = Create();
    ASSERT_TRUE(o);
    // The module only returns its code for an unknown member; the host turns that into error 438.
    EXPECT_EQ(ErrorOf([&] { o->Call("NoSuchMember"); }), 438);
    Variant member = Variant::String("Settle"), number = Variant::Long(1001), text = Variant::String("bad round");
    o->Call("QmFail", member, number, text);
    try {
        o->Call("Settle");
        FAIL() << "the module's failure must raise";
    } catch (const plat::RuntimeError& e) {
        EXPECT_EQ(static_cast<int>(e.Number()), 1001);
        EXPECT_STREQ(e.what(), "bad round");
    }
    Variant zero = Variant::Long(0), empty = Variant::String("");
    // Replaces the entry for "Settle" made above, so the same member now fails with number 0 and
    // no text.
    o->Call("QmFail", member, zero, empty);
    EXPECT_EQ(ErrorOf([&] { o->Call("Settle"); }), 440) << "a failure without a number is the automation error";
    // The unknown call and both failures are in the record because the module notes a call before
    // it decides the answer.
    EXPECT_EQ(Calls(*o), (std::vector<std::string>{"NoSuchMember()", "Settle()", "Settle()"}));

    // A C++ exception out of the module stops at the host as the automation error; the object still answers.
    Variant careless = Variant::String("careless");
    o->Call("QmThrow", member, careless);
    EXPECT_EQ(ErrorOf([&] { o->Call("Settle"); }), 440);
    Variant ping = Variant::String("Ping"), five = Variant::Long(5);
    o->Call("QmScript", ping, five);
    EXPECT_EQ(o->Call("Ping").AsLong(), 5);
}

TEST_F(PluginTest, ObjectsKeepTheModuleLoaded) {
    // Declared outside the block so that the object outlives the host that created it. The calls
    // below run code and use data inside the module, so they work only if the object itself keeps
    // it loaded.
    std::shared_ptr<plat::PluginObject> o;
    {
        plat::PluginHost shortLived(registry, program);
        ASSERT_TRUE(shortLived.RegisterModule(InstallGood())) << shortLived.LastError();
        o = shortLived.CreateObject(kProgId);
    }
    Variant m = Variant::String("Ping"), r = Variant::Long(5);
    o->Call("QmScript", m, r);
    EXPECT_EQ(o->Call("Ping").AsLong(), 5);
}

TEST_F(PluginTest, UnsafeModuleFilesAreRefused) {
    // With a good module already loaded, so that no later module can be mistaken for it.
    auto loaded = Create();
    ASSERT_TRUE(loaded);
    struct Case {
        const char* name;
        // A function, not a finished path, so that files and folder modes are prepared just before
        // their own case runs. Built in advance, the open program folder of the last row would
        // affect all the rows.
        std::function<fs::path()> make;
        const char* why;
    };
    // The rows run in order and share the folders, so a row that opens a folder relies on the next
    // to close it again. Keep the order when adding one.
    const Case cases[] = {
        {"group-writable", [&] { return Install(QM_SCRIPTED_MODULE, program, "gw.so", fs::perms(0664)); },
         "writable by group or others"},
        {"world-writable", [&] { return Install(QM_SCRIPTED_MODULE, program, "ww.so", fs::perms(0646)); },
         "writable by group or others"},
        {"outside the program folder",
         [&] { return Install(QM_SCRIPTED_MODULE, elsewhere, "out.so", fs::perms(0644)); },
         "outside the program folder"},
        {"a link out of the program folder",
         [&] {
             // The link lies inside the program folder and its target has an acceptable mode, so
             // only resolving the link shows that the file is outside.
             const fs::path target = Install(QM_SCRIPTED_MODULE, elsewhere, "target.so", fs::perms(0644));
             fs::create_symlink(target, program / "link.so");
             return program / "link.so";
         },
         "outside the program folder"},
        {"climbing out by ..",
         [&] {
             Install(QM_SCRIPTED_MODULE, elsewhere, "up.so", fs::perms(0644));
             // As text this path begins with the program folder, so comparing prefixes without
             // resolving ".." would let it through.
             return program / ".." / "elsewhere" / "up.so";
         },
         "outside the program folder"},
        {"a directory",
         [&] {
             fs::create_directory(program / "dir.so");
             return program / "dir.so";
         },
         "not a regular file"},
        {"missing", [&] { return program / "missing.so"; }, "not found"},
        {"another ABI version", [&] { return Install(QM_SCRIPTED_MODULE_OLDABI, program, "old.so", fs::perms(0644)); },
         "ABI version 99"},
        // Whoever may write a folder on the way may swap the module.
        {"in a group-writable folder",
         [&] {
             // The open folder is two levels above the file, so checking only the file and its
             // direct parent would not notice it.
             fs::create_directories(program / "plugin" / "tools");
             fs::permissions(program / "plugin", fs::perms(0775));
             return Install(QM_SCRIPTED_MODULE, program / "plugin" / "tools", "a.so", fs::perms(0644));
         },
         "plugin is writable by group or others"},
        {"in a world-writable module folder",
         [&] {
             // The previous row left `plugin` open. It is closed first, so that `tools`, writable
             // by others through 0757, is what gets reported.
             fs::permissions(program / "plugin", fs::perms(0755));
             fs::permissions(program / "plugin" / "tools", fs::perms(0757));
             return Install(QM_SCRIPTED_MODULE, program / "plugin" / "tools", "b.so", fs::perms(0644));
         },
         "tools is writable by group or others"},
        {"in a group-writable program folder",
         [&] {
             fs::permissions(program / "plugin" / "tools", fs::perms(0755));
             // This leaves the program folder itself group-writable, which would hide the reason
             // expected of a following row; it is reset after the loop.
             fs::permissions(program, fs::perms(0775));
             return Install(QM_SCRIPTED_MODULE, program, "c.so", fs::perms(0644));
         },
         "program is writable by group or others"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(host.RegisterModule(c.make()));
        // The reason is compared as well, because a module refused for a different cause would
        // otherwise pass.
        EXPECT_NE(host.LastError().find(c.why), std::string::npos) << host.LastError();
    }
    fs::permissions(program, fs::perms(0755));
    // The program's own folder unknown: nothing is loaded, not even from the current folder.
    plat::PluginHost lost(registry, fs::path());
    // This file exists and was accepted by `host`, so the refusal can only be due to the empty
    // program folder.
    EXPECT_FALSE(lost.RegisterModule(program / "scripted.so"));
    EXPECT_FALSE(lost.RegisterModule("scripted.so"));
    // Giving a file to another user needs root, so this part is skipped in an ordinary run.
    if (::geteuid() == 0) {
        const fs::path theirs = Install(QM_SCRIPTED_MODULE, program, "theirs.so", fs::perms(0644));
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(host.RegisterModule(theirs));
        EXPECT_NE(host.LastError().find("owned by another user"), std::string::npos) << host.LastError();
    }
}

// A registration that points at a module later made unsafe (or moved out) is a failed creation, not a load.
TEST_F(PluginTest, CreationChecksTheRegisteredFileAgain) {
    // Written straight into the registry, so the path has not been through RegisterModule and
    // CreateObject has to check it itself.
    ASSERT_TRUE(registry.SetStringValue(std::string("HKEY_CLASSES_ROOT\\") + kProgId, "Module",
                                        Install(QM_SCRIPTED_MODULE, elsewhere, "s.so", fs::perms(0644)).string()));
    EXPECT_EQ(ErrorOf([&] { host.CreateObject(kProgId); }), 429);
    EXPECT_NE(host.LastError().find("outside the program folder"), std::string::npos) << host.LastError();
    // Now the place is right, but 0664 lets the group write, so creation still fails.
    const fs::path inside = Install(QM_SCRIPTED_MODULE, program, "s.so", fs::perms(0664));
    ASSERT_TRUE(registry.SetStringValue(std::string("HKEY_CLASSES_ROOT\\") + kProgId, "Module", inside.string()));
    EXPECT_EQ(ErrorOf([&] { host.CreateObject(kProgId); }), 429);
    ASSERT_TRUE(registry.SetStringValue(std::string("HKEY_CLASSES_ROOT\\") + kProgId, "Module", "s.so"));
    // The same file becomes acceptable once only its owner may write it; neither the file's
    // content nor its place has changed.
    fs::permissions(inside, fs::perms(0644));
    EXPECT_TRUE(host.CreateObject(kProgId)) << "a bare name is taken from the program folder: " << host.LastError();
}

// ---- variants ----

TEST(VariantConversions, FollowTheRuntimesRules) {
    EXPECT_EQ(Variant::Double(2.5).AsLong(), 2) << "half to even";
    EXPECT_EQ(Variant::Double(3.5).AsLong(), 4);
    EXPECT_EQ(Variant::String(" 12").AsLong(), 12);
    EXPECT_EQ(Variant::Boolean(true).AsLong(), -1);
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_EQ(Variant::Long(40000).Describe(), "Long 40000");
    // 40000 fits a Long but is above the Integer limit of 32767, so it overflows with 6. Text that
    // is no number gives 13 instead.
    EXPECT_EQ(ErrorOf([] { Variant::Long(40000).AsInteger(); }), 6);
    EXPECT_EQ(ErrorOf([] { Variant::String("abc").AsLong(); }), 13);
    EXPECT_EQ(ErrorOf([] { Variant::Double(1e12).AsLong(); }), 6);
    EXPECT_EQ(ErrorOf([] { Variant::Long(1).GetArray(); }), 13);
}

TEST(VariantArrays, KeepBoundsAndElementRanges) {
    VariantArray b(VariantType::Byte, 0, 272);
    // 272 is the number of elements, so counting from 0 the last index is 271 and 272 is the first
    // one outside.
    EXPECT_EQ(b.UBound(), 271);
    EXPECT_EQ(ErrorOf([&] { b.SetInt(272, 1); }), 9);
    EXPECT_EQ(ErrorOf([&] { b.SetInt(-1, 1); }), 9);
    // The index is valid here and the value is not: a Byte ends at 255, so this is an overflow, 6,
    // rather than the 9 of a wrong index.
    EXPECT_EQ(ErrorOf([&] { b.SetInt(0, 256); }), 6);
    EXPECT_EQ(ErrorOf([&] { b.GetString(0); }), 13);
    // Asks for the second dimension of an array that has only one.
    EXPECT_EQ(ErrorOf([&] { b.UBound(2); }), 9);
    EXPECT_EQ(VariantArray::FromBytes({1, 2, 255}).Bytes(), (std::vector<std::uint8_t>{1, 2, 255}));

    // Four by seventeen elements, 0 To 3 and 0 To 16, so 4 and 17 below are the first indexes
    // outside.
    VariantArray g(VariantType::Integer, 0, 4, 0, 17);
    g.SetInt(3, -5, 16);
    EXPECT_EQ(g.GetInt(3, 16), -5);
    EXPECT_EQ(ErrorOf([&] { g.GetInt(4, 0); }), 9);
    EXPECT_EQ(ErrorOf([&] { g.GetInt(0, 17); }), 9);
    EXPECT_EQ(ErrorOf([] { VariantArray(VariantType::Long, 0, -1); }), 9);
    // 1 << 30 is 1073741824 elements, a valid int, so the size has to be refused by a limit and
    // not by an overflow of the argument.
    EXPECT_EQ(ErrorOf([] { VariantArray(VariantType::Long, 0, 1 << 30); }), 7) << "refused, not allocated";
    EXPECT_EQ(ErrorOf([] { VariantArray(VariantType::Object, 0, 1); }), 13);
}

} // namespace
