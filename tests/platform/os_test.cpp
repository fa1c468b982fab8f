// os_test.cpp - the operating-system layer: Windows path texts to host paths (drive rule,
// case-insensitive lookup, Windows-1252 names), listings, copy, status, environment and the
// command line.
#include "platform/os/os.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvOverride {
  public:
    // The old value is copied before anything changes, because the pointer getenv returns may not
    // outlive a setenv or unsetenv. A null value unsets the variable.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    // Overrides in one scope are undone in reverse order, so they nest: an inner TMPDIR goes back
    // to unset, as the outer one left it, and then the outer one restores what the process started
    // with.
    ~EnvOverride() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    // Empty when the variable was not set at all, which is kept apart from a variable set to an
    // empty text.
    std::optional<std::string> old_;
};

// Each test works in a folder of its own. W and H name the same file from two sides: W gives the
// Windows text handed to the functions under test, H the exact host path used to prepare and check
// files.
class OsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.Make("velmora-os-")); }
    void TearDown() override { folder_.Remove(); }
    std::string Root() const { return folder_.path().string(); }
    // The rest is appended unchanged, so it may hold wildcards, another case or Windows-1252
    // bytes.
    std::string W(const std::string& rest) const { return OsWindowsPath(Root()) + "\\" + rest; }
    std::string H(const std::string& rest) const { return folder_.Host(rest); }
    void Write(const std::string& rest, const std::string& bytes) const {
        WriteFile(H(rest), bytes);
    }
    std::string Read(const std::string& rest) const { return ReadFile(H(rest)); }
    TempFolder folder_;
};

TEST_F(OsTest, DriveRuleAndSeparators) {
    // A variable from outside would move drive C away from the host's root, which the cases below
    // expect. They also show that a path without a separator after the colon is relative, doubled
    // separators become one, a trailing one stays, and ".." is not resolved.
    EnvOverride noDrive("VELMORA_DRIVE_C", nullptr);
    struct Case {
        const char* windows;
        const char* host;
    } cases[] = {
        {"C:\\VELMORA_NO_SUCH\\X.DAT", "/VELMORA_NO_SUCH/X.DAT"},
        {"c:/VELMORA_NO_SUCH/X.DAT", "/VELMORA_NO_SUCH/X.DAT"},
        {"\\VELMORA_NO_SUCH\\\\A\\", "/VELMORA_NO_SUCH/A/"},
        {"C:VELMORA_NO_SUCH\\X", "VELMORA_NO_SUCH/X"},
        {"VELMORA_NO_SUCH\\..\\X", "VELMORA_NO_SUCH/../X"},
        {"C:", "."},
    };
    for (const Case& c : cases) EXPECT_EQ(OsHostPath(c.windows), c.host) << c.windows;

    // The drive's folder takes the place of the root, for either case of the letter.
    EnvOverride drive("VELMORA_DRIVE_D", Root().c_str());
    Write("X.DAT", "x");
    EXPECT_EQ(OsHostPath("D:\\X.DAT"), Root() + "/X.DAT");
    EXPECT_EQ(OsHostPath("d:\\x.dat"), Root() + "/X.DAT");
    EXPECT_EQ(OsHostPath("D:\\"), Root() + "/");
}

TEST_F(OsTest, NamesAreFoundWithoutRegardToCase) {
    ASSERT_EQ(mkdir(H("Data").c_str(), 0777), 0);
    Write("Data/Products.dat", "p");
    // These two names differ only in case, so the host's file system must tell them apart;
    // otherwise the second write would replace the first.
    Write("Data/exact.TXT", "1");
    Write("Data/EXACT.TXT", "2");
    EXPECT_EQ(OsHostPath(W("DATA\\PRODUCTS.DAT")), H("Data/Products.dat"));
    EXPECT_EQ(OsHostPath(W("data\\products.DAT")), H("Data/Products.dat"));
    EXPECT_EQ(OsHostPath(W("DATA\\EXACT.TXT")), H("Data/EXACT.TXT"));  // exact name wins
    EXPECT_EQ(OsHostPath(W("DATA\\exact.TXT")), H("Data/exact.TXT"));
    // A new file keeps its name but goes into the folder that exists under another case.
    EXPECT_EQ(OsHostPath(W("DATA\\NEW.DAT")), H("Data/NEW.DAT"));
    // No folder matches NOPE in any case, so both parts stay as written.
    EXPECT_EQ(OsHostPath(W("NOPE\\NEW.DAT")), H("NOPE/NEW.DAT"));
    // The path was worked out while the file did not exist yet; creating it must put it in Data,
    // not in a second folder called DATA.
    std::ofstream(OsHostPath(W("DATA\\NEW.DAT"))) << "n";
    EXPECT_EQ(Read("Data/NEW.DAT"), "n");
}

TEST_F(OsTest, FileNamesAreUtf8OnTheHost) {
    std::string ansi = "Caf\xe9 \x80.txt";  // e acute and the euro sign in Windows-1252
    std::string utf8 = "Caf\xc3\xa9 \xe2\x82\xac.txt";
    EXPECT_EQ(OsUtf8FromAnsi(ansi), utf8);
    EXPECT_EQ(OsAnsiFromUtf8(utf8), ansi);
    Write(utf8, "c");
    EXPECT_EQ(OsHostPath(W(ansi)), H(utf8));
    // Case has to be ignored beyond ASCII as well: 0xC9 in the request must find the letter stored
    // as the two bytes C3 A9.
    EXPECT_EQ(OsHostPath(W("CAF\xc9 \x80.TXT")), H(utf8));  // upper-case E acute
    // Listings go the other way: the UTF-8 name on the host comes back in Windows-1252.
    std::vector<std::string> names = OsDirList(W("caf*"));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], ansi);
    // The root's own Windows form is cut off, since the temporary folder's name differs from run
    // to run.
    EXPECT_EQ(OsWindowsPath(H(utf8)).substr(OsWindowsPath(Root()).size()), "\\" + ansi);

    std::string every;
    // Zero is left out. The range takes in 0x81, 0x8D, 0x8F, 0x90 and 0x9D, to which Windows-1252
    // gives no character; they must come back unchanged too.
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    EXPECT_EQ(OsAnsiFromUtf8(OsUtf8FromAnsi(every)), every);  // every byte survives
    // The three bytes are one character and so give one question mark, not three.
    EXPECT_EQ(OsAnsiFromUtf8("\xe4\xb8\xad"), "?");           // no Windows-1252 form
    EXPECT_EQ(OsAnsiFromUtf8("raw\xe9!"), "raw\xe9!");        // not UTF-8: kept
    EXPECT_EQ(OsAnsiFromUtf8("a\xe4\xb8\xad\xe2\x82\xac", OsUnmapped::Drop),
              "a\x80");  // typed text
    // The euro sign is byte 0x80 but code point 0x20AC, so the two numbers cannot be used for each
    // other. A code point without a byte answers -1.
    EXPECT_EQ(OsCodePointOfAnsi(0x80), 0x20acu);
    EXPECT_EQ(OsAnsiOfCodePoint(0x2122), 0x99);
    EXPECT_EQ(OsAnsiOfCodePoint(0x4e2d), -1);
}

TEST_F(OsTest, WildcardMatch) {
    // A pattern must cover the whole name, so "*.DAT" refuses "x.dat.bak", and "A*B*C" refuses
    // "AxxCxxB" because no C follows the B. As on Windows, "*.*" takes a name without a dot.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {{"*", "ANY.DAT", true},
                 {"*.*", "NODOT", true},
                 {"*.DAT", "x.dat", true},
                 {"*.DAT", "x.dat.bak", false},
                 {"?.DAT", "A.DAT", true},
                 {"?.DAT", "AB.DAT", false},
                 {"A*B*C", "AxxBxxC", true},
                 {"A*B*C", "AxxCxxB", false},
                 {"PED??.PPN", "PED01.PPN", true},
                 {"", "", true},
                 {"**", "", true},
                 {"ab", "abc", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(OsWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST_F(OsTest, DirListWithWildcards) {
    Write("B.DAT", "");
    Write("a.dat", "");
    Write("C.TXT", "");
    ASSERT_EQ(mkdir(H("SUB").c_str(), 0777), 0);
    bool found = false;
    std::vector<std::string> all = OsDirList(W("*"), &found);
    EXPECT_TRUE(found);
    // The order ignores case: by byte value "B.DAT" (0x42) would come before "a.dat" (0x61).
    EXPECT_EQ(all, (std::vector<std::string>{".", "..", "a.dat", "B.DAT", "C.TXT", "SUB"}));
    EXPECT_EQ(OsDirList(W("*.DAT")), (std::vector<std::string>{"a.dat", "B.DAT"}));
    EXPECT_EQ(OsDirList(W("?.TXT")), (std::vector<std::string>{"C.TXT"}));
    // A pattern without wildcards lists the one file, under its stored name.
    EXPECT_EQ(OsDirList(W("c.txt")), (std::vector<std::string>{"C.TXT"}));
    EXPECT_TRUE(OsDirList(W("*.XYZ"), &found).empty());
    EXPECT_TRUE(found);  // the folder was read, nothing matched
    EXPECT_TRUE(OsDirList(W("MISSING\\*"), &found).empty());
    EXPECT_FALSE(found);
    // Even an empty folder lists its two dot entries.
    EXPECT_EQ(OsDirList(W("sub\\*")), (std::vector<std::string>{".", ".."}));
}

TEST_F(OsTest, CopyTellsMissingSourceAndRefusalApart) {
    Write("SRC.DAT", "source");
    Write("DST.DAT", "old contents");
    EXPECT_EQ(OsCopyFile(W("src.dat"), W("DST.DAT")), OsCopyResult::Ok);
    EXPECT_EQ(Read("DST.DAT"), "source");  // overwritten
    EXPECT_EQ(OsCopyFile(W("NONE.DAT"), W("DST.DAT")), OsCopyResult::SourceMissing);
    // A copy onto itself (here under another case) fails and leaves the file as it was.
    EXPECT_EQ(OsCopyFile(W("SRC.DAT"), W("src.dat")), OsCopyResult::Failed);
    // A copy that emptied its target before noticing that both names are one file would leave
    // nothing here.
    EXPECT_EQ(Read("SRC.DAT"), "source");
    ASSERT_EQ(mkdir(H("FOLDER").c_str(), 0777), 0);
    // Writing over a folder, or copying a folder, is refused whoever runs the test.
    EXPECT_EQ(OsCopyFile(W("SRC.DAT"), W("FOLDER")), OsCopyResult::AccessDenied);
    EXPECT_EQ(OsCopyFile(W("FOLDER"), W("X.DAT")), OsCopyResult::AccessDenied);
    // SRC.DAT is a file, so nothing can lie below it; that is a failure, not a refusal.
    EXPECT_EQ(OsCopyFile(W("SRC.DAT"), W("SRC.DAT\\X")), OsCopyResult::Failed);
    // Root may write whatever the permission bits say, so this refusal can only be seen by another
    // user.
    if (geteuid() != 0) {
        chmod(H("FOLDER").c_str(), 0555);
        EXPECT_EQ(OsCopyFile(W("SRC.DAT"), W("FOLDER\\X.DAT")), OsCopyResult::AccessDenied);
        // Write permission is given back so that TearDown can clear the folder.
        chmod(H("FOLDER").c_str(), 0777);
    }
}

TEST_F(OsTest, StatFoldersAndTempNames) {
    Write("F.DAT", "12345");
    OsFileStat st = OsStat(W("f.dat"));
    EXPECT_TRUE(st.exists);
    EXPECT_FALSE(st.folder);
    EXPECT_EQ(st.size, 5u);
    EXPECT_FALSE(st.readOnly);
    EXPECT_GT(st.written, 0);
    EXPECT_GT(st.created, 0);
    chmod(H("F.DAT").c_str(), 0444);
    // Checked for root as well, so the answer has to follow the permission bits and not whether
    // this user could write.
    EXPECT_TRUE(OsStat(W("F.DAT")).readOnly);
    EXPECT_FALSE(OsStat(W("NONE")).exists);

    // A trailing separator is allowed; making the same folder again fails because it exists.
    EXPECT_TRUE(OsMakeFolder(W("NEW\\")));
    EXPECT_TRUE(OsStat(W("new")).folder);
    EXPECT_FALSE(OsMakeFolder(W("NEW")));
    EXPECT_FALSE(OsMakeFolder(W("X\\Y\\Z")));  // one folder at a time

    std::string a = OsTempName(), b = OsTempName();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.empty());
    // With no dot or separator in the name, a caller can add a folder in front and an extension
    // behind.
    EXPECT_EQ(a.find_first_of(".\\/"), std::string::npos);
}

TEST_F(OsTest, EnvironmentMapsWindowsNames) {
    // All three are unset, since any of them could supply the answer; "/tmp" is what remains.
    EnvOverride temp("TEMP", nullptr), tmp("TMP", nullptr), tmpdir("TMPDIR", nullptr);
    EXPECT_EQ(OsEnv("TEMP"), "/tmp");
    {
        EnvOverride dir("TMPDIR", "/var/tmp");
        EXPECT_EQ(OsEnv("TEMP"), "/var/tmp");
        EXPECT_EQ(OsEnv("TMP"), "/var/tmp");
    }
    EnvOverride home("HOME", "/home/velmora");
    EnvOverride profile("USERPROFILE", nullptr), homePath("HOMEPATH", nullptr);
    EnvOverride homeDrive("HOMEDRIVE", nullptr), appData("APPDATA", nullptr);
    EnvOverride xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(OsEnv("USERPROFILE"), "/home/velmora");
    EXPECT_EQ(OsEnv("HOMEPATH"), "/home/velmora");
    EXPECT_EQ(OsEnv("HOMEDRIVE"), "C:");
    // Without XDG_CONFIG_HOME the answer is HOME with "/.config" added; with it, its value is
    // taken as it is.
    EXPECT_EQ(OsEnv("APPDATA"), "/home/velmora/.config");
    {
        EnvOverride config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(OsEnv("APPDATA"), "/cfg");
    }
    // Only a non-empty answer is asked for, so the defaults may change without breaking this test.
    for (const char* name :
         {"ALLUSERSPROFILE", "ProgramFiles", "CommonProgramFiles", "SystemRoot"}) {
        EnvOverride unset(name, nullptr);
        EXPECT_FALSE(OsEnv(name).empty()) << name;
    }
    {
        EnvOverride set("TEMP", "C:\\WIN\\TEMP");  // a variable that is set wins
        EXPECT_EQ(OsEnv("TEMP"), "C:\\WIN\\TEMP");
    }
    EXPECT_EQ(OsEnv("VELMORA_SURELY_UNSET"), "");
    EXPECT_EQ(OsEnv(""), "");
}

TEST_F(OsTest, CommandLineQuotesArgumentsWithBlanks) {
    // The arrays are writable because argv holds char pointers. There is no closing null entry, so
    // the count alone bounds the list.
    char prog[] = "/opt/velmora/velmora", a[] = "/APNAME:VL", b[] = "two words", c[] = "";
    char* argv[] = {prog, a, b, c};
    OsSetArgs(4, argv);
    // An empty argument is written as two quotes; without them it would vanish from the line.
    EXPECT_EQ(OsCommandLine(), "/opt/velmora/velmora /APNAME:VL \"two words\" \"\"");
    // An option with blanks in its value keeps its name outside the quotes.
    char d[] = "/RUN:Report X,DOC", e[] = "-TITLE=a b";
    char* options[] = {prog, d, e};
    OsSetArgs(3, options);
    EXPECT_EQ(OsCommandLine(), "/opt/velmora/velmora /RUN:\"Report X,DOC\" -TITLE=\"a b\"");
    // A value holding a character that ends an option's value is quoted as well.
    char f[] = "/SCRIPT:/tmp/a.script", g[] = "/DPATH:C:\\APPS", h[] = "/RUN:'x/y'";
    char* paths[] = {prog, f, g, h};
    OsSetArgs(4, paths);
    // The value of /RUN holds a slash too, but it already stands in single quotes and is passed on
    // unchanged.
    EXPECT_EQ(OsCommandLine(),
              "/opt/velmora/velmora /SCRIPT:\"/tmp/a.script\" /DPATH:\"C:\\APPS\" /RUN:'x/y'");
    // A count of zero clears the line left by the earlier calls.
    OsSetArgs(0, nullptr);
    EXPECT_EQ(OsCommandLine(), "");
}

TEST_F(OsTest, ExecutableFolderAndTerminal) {
    std::string folder = OsExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // Looks for this test's own program, so the name here must follow the name it is built under.
    EXPECT_TRUE(OsStat(OsWindowsPath(folder + "/test_platform_os_test")).exists) << folder;
    std::string cwd = OsCurrentFolder();
    EXPECT_FALSE(cwd.empty());
    // The folder comes back as a Windows path, which has no forward slashes.
    EXPECT_EQ(cwd.find('/'), std::string::npos);
    int fd = open(H("T").c_str(), O_CREAT | O_WRONLY, 0666);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(OsIsTerminal(fd));
    close(fd);
    // An invalid descriptor is answered with false, like a plain file.
    EXPECT_FALSE(OsIsTerminal(-1));
}

}  // namespace
