// languages_test.cpp - the language files shipped with the application: each one loads, has a
// text for every built-in message and keeps its list structure and placeholders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/core.h"
#include "core/messages.h"
#include "core/reset.h"
#include "core/strarea.h"
#include "core/strlist.h"
#include "core/strvalue.h"
#include "support/str_text.h"

namespace {

namespace fs = std::filesystem;

fs::path LanguagesFolder() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "apps" / "velmora" /
           "languages";
}

// The placeholders of a text in order ("%s", "%i").
std::string Placeholders(const std::string& text) {
    std::string found;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'i'))
            found += text.substr(i, 2);
    return found;
}

size_t Count(const std::string& text, char ch) {
    size_t n = 0;
    for (char c : text) n += c == ch;
    return n;
}

class LanguagesTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override { ASSERT_EQ(RuntimeReset(), 0); }
    void TearDown() override {
        CatalogueReset();
        CoreShutdown();
    }
};

TEST_P(LanguagesTest, TranslatesEveryBuiltinMessageWithItsStructure) {
    std::string folder = LanguagesFolder().string();
    ASSERT_TRUE(fs::exists(LanguagesFolder() / (std::string("QX_LANG_") + GetParam() + ".MSJ")));
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrFromC(GetParam()));
    AreaSet(AREA_ENV, ENV_APPFOLDER, V(folder));
    MessageCode(1);
    ASSERT_EQ(CatalogueLoadState(), 2);
    for (u16 code = 1; code <= 130; ++code) {
        std::string english = S(BuiltinMessage(code));
        std::string translated = S(MessageCode(code));
        if (english.empty()) {
            EXPECT_EQ(translated, "") << code;
            continue;
        }
        EXPECT_FALSE(translated.empty()) << code;
        EXPECT_EQ(ListFieldCount(V(translated), ','), ListFieldCount(V(english), ',')) << code;
        EXPECT_EQ(Placeholders(translated), Placeholders(english)) << code;
        EXPECT_EQ(Count(translated, '\''), Count(english, '\'')) << code;
        EXPECT_EQ(Count(translated, '\t'), Count(english, '\t')) << code;
    }
    // Number conventions: decimal comma, one yes letter for the logical fields.
    std::string settings = S(MessageCode(19));
    EXPECT_EQ(settings.substr(0, 2), ",.");
    std::string yesNo = S(MessageCode(11));
    ASSERT_EQ(yesNo.size(), 5u);
    EXPECT_EQ(yesNo.substr(2), ",Nn");
}

// Texts that English would not translate word for word: the module names after a caption.
TEST_P(LanguagesTest, MenuTextsKeepTheirModuleCalls) {
    AreaSet(AREA_ENV, ENV_LANGUAGE, StrFromC(GetParam()));
    std::string folder = LanguagesFolder().string();
    AreaSet(AREA_ENV, ENV_APPFOLDER, V(folder));
    std::string reorg = S(MessageCode(119));
    EXPECT_EQ(reorg.substr(reorg.size() - 7), ",Reorg'");
    std::string help = S(MessageCode(120));
    EXPECT_NE(help.find(",Help'"), std::string::npos);
    EXPECT_NE(help.find(",Help About'"), std::string::npos);
    EXPECT_NE(S(MessageCode(110)).find("[$]%APNAME%report.ppn'"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguagesTest, ::testing::Values("ES", "FR", "DE", "IT"));

}  // namespace
