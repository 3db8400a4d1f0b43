// The desktop device: language from locale names, which URLs may be opened, starting the opener.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/EnvDevice.h"
#include "platform/MemoryLog.h"
#include "platform/Services.h"

namespace platform {
namespace {

TEST(LocaleTest, LanguageCodeFromLocaleNames) {
    // The language is the part before an underscore, hyphen, dot or at sign, in lower case. Two or
    // three letters are accepted, so fil passes while e and english give an empty string, as do
    // digits. C and POSIX name no language, and a colon is no separator.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR.UTF-8", "pt"}, {"es_ES", "es"}, {"en_US.utf8", "en"}, {"de_DE@euro", "de"}, {"ES", "es"},
        {"fil_PH", "fil"},     {"pt", "pt"},    {"C", ""},            {"C.UTF-8", ""},       {"POSIX", ""},
        {"", ""},              {"e", ""},       {"english", ""},      {"12_34", ""},         {"pt-BR", "pt"},
        {"pt:BR", ""},
    };
    for (const auto& [locale, expected] : cases) EXPECT_EQ(languageFromLocale(locale), expected) << locale;
}

// Sets the three locale variables for one test and restores them.
class LocaleEnv {
public:
    // A null argument unsets the variable, while an empty string sets it to nothing; the cases
    // below need both.
    LocaleEnv(const char* all, const char* messages, const char* lang) {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            // The old value is copied into a string at once, because the pointer from getenv may
            // become invalid when setenv changes that variable.
            if (const char* old = std::getenv(names[i])) saved_[i] = old;
            if (values[i]) {
                ::setenv(names[i], values[i], 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
    }
    ~LocaleEnv() {
        // Same names in the same order as in the constructor, since saved_ is matched to them by
        // index.
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        for (int i = 0; i < 3; ++i) {
            if (saved_[i]) {
                ::setenv(names[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
    }

private:
    // An empty optional means the variable was not set before, so the destructor unsets it and
    // does not leave an empty value behind.
    std::optional<std::string> saved_[3];
};

TEST(LocaleTest, FirstNonEmptyVariableDecides) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    };
    // LC_ALL comes first, then LC_MESSAGES, then LANG, and an empty one is passed over. In the
    // fourth case C is not empty, so it decides, and the result is no language even though the
    // other two say pt_BR.
    const Case cases[] = {
        {"es_MX.UTF-8", "pt_BR", "en_US", "es"},
        {"", "pt_BR", "en_US", "pt"},
        {nullptr, nullptr, "pt_PT.UTF-8", "pt"},
        {"C", "pt_BR", "pt_BR", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Built anew in each pass and destroyed at its end, so one case does not leave its
        // variables to the next.
        LocaleEnv env(c.all, c.messages, c.lang);
        EXPECT_EQ(EnvDevice().systemLanguage(), c.expected) << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(UrlTest, OnlyUrlsWithASchemeOtherThanFileMayBeOpened) {
    // A text that starts with a hyphen could be taken by the opener as an option. The file scheme
    // is refused in upper case too, a scheme needs something after its colon and must not start
    // with a digit, and spaces or line breaks are refused anywhere.
    const std::pair<const char*, bool> cases[] = {
        {"https://play.google.com/store/apps/details?id=com.pegora.game", true},
        {"market://details?id=com.pegora.game", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"http://x", true},
        {"", false},
        {"-h", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"/etc/passwd", false},
        {"https:", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"1http://x", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(isOpenableUrl(url), ok) << url;
}

class OpenUrlTest : public ::testing::Test {
protected:
    // The old pointer is saved in the initializer list, before the body replaces it, and log is
    // already built at that point.
    OpenUrlTest() : previous_(services().log) { services().log = &log; }
    ~OpenUrlTest() override { services().log = previous_; }
    MemoryLog log;

private:
    Log* previous_;
};

TEST_F(OpenUrlTest, ReportsWhetherTheOpenerStarted) {
    // The command true ignores its arguments and exits with success, so the test starts a real
    // process without opening anything.
    EnvDevice works({.urlOpener = "true"});
    EXPECT_TRUE(works.openUrl("https://example.invalid/"));

    EnvDevice missing({.urlOpener = "pegora-no-such-opener"});
    EXPECT_FALSE(missing.openUrl("https://example.invalid/"));
    EXPECT_TRUE(log.containsError("could not start pegora-no-such-opener"));

    // A refused URL never reaches the opener.
    EXPECT_FALSE(works.openUrl("--version"));
    EXPECT_TRUE(log.containsError("refusing to open URL"));
}

TEST(EnvDeviceTest, SettingsAndFlags) {
    EnvDevice d({.screenWidth = 400, .screenHeight = 800});
    EXPECT_EQ(d.packageIdentifier(), "com.pegora.game");
    EXPECT_EQ(d.screenWidth(), 400);
    d.setScreenSize(1080, 1920);
    EXPECT_EQ(d.screenHeight(), 1920);
    EXPECT_FALSE(d.quitRequested());
    // quit raises a flag and returns; ending the loop is left to whoever asks quitRequested.
    d.quit();
    EXPECT_TRUE(d.quitRequested());
}

}  // namespace
}  // namespace platform
