// The language set, its lookups and the choice of language from the device.
#include <gtest/gtest.h>

#include "platform/MemoryDevice.h"
#include "platform/Services.h"
#include "shell/PegoraLanguageType.h"

namespace {

// Checks the fixed table of languages, then the lookups by code and by succession, then the choice
// made from the device's language. Languages are compared by address, because each is one static
// object and the lookups return pointers to it. Lookup by code and device choice skip disabled
// languages, while the cycle visits them. The device tests work through the global platform
// services, so their fixture swaps in its own device and puts the old services back.
TEST(PegoraLanguageTypeTest, ValuesInOrderWithTheirData) {
    struct Row {
        const PegoraLanguageType* lang;
        const char* code;
        const char* name;
        bool enabled;
    };
    const Row rows[] = {
        {&PegoraLanguageType::EN, "EN", "English", true},
        {&PegoraLanguageType::ES, "ES", "Español", true},
        {&PegoraLanguageType::PT, "PT", "Português", true},
        {&PegoraLanguageType::FR, "FR", "Français", false},
        {&PegoraLanguageType::DE, "DE", "Deutsch", false},
    };
    // Stops the test on a mismatch, since the loop indexes values by the length of rows and could
    // otherwise read past its end.
    ASSERT_EQ(PegoraLanguageType::values.size(), std::size(rows));
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const PegoraLanguageType* lang = PegoraLanguageType::values[i];
        EXPECT_EQ(lang, rows[i].lang);
        // The ordinal must equal the position in values, so a language inserted in the middle
        // shifts those after it.
        EXPECT_EQ(lang->Ordinal, i);
        EXPECT_EQ(lang->LangCode, rows[i].code);
        EXPECT_EQ(lang->LanguageName, rows[i].name);
        EXPECT_EQ(lang->Enabled, rows[i].enabled);
    }
}

// Matching is exact and case-sensitive: "es", " EN" with its space and the full name all fail, as
// do the disabled FR and DE. The result is then null, which callers have to handle.
TEST(PegoraLanguageTypeTest, FromNameFindsOnlyEnabledExactCodes) {
    EXPECT_EQ(PegoraLanguageType::fromName("EN"), &PegoraLanguageType::EN);
    EXPECT_EQ(PegoraLanguageType::fromName("ES"), &PegoraLanguageType::ES);
    EXPECT_EQ(PegoraLanguageType::fromName("PT"), &PegoraLanguageType::PT);
    for (const char* unknown : {"FR", "DE", "es", "Es", "", "ESP", " EN", "English"}) {
        EXPECT_EQ(PegoraLanguageType::fromName(unknown), nullptr) << '"' << unknown << '"';
    }
}

// PT leads to the disabled FR, and DE, the last at ordinal 4, wraps round to EN at 0.
TEST(PegoraLanguageTypeTest, GetNextLangCyclesOverAllFiveIgnoringEnabled) {
    EXPECT_EQ(PegoraLanguageType::GetNextLang(PegoraLanguageType::EN), &PegoraLanguageType::ES);
    EXPECT_EQ(PegoraLanguageType::GetNextLang(PegoraLanguageType::PT), &PegoraLanguageType::FR);
    EXPECT_EQ(PegoraLanguageType::GetNextLang(PegoraLanguageType::FR), &PegoraLanguageType::DE);
    EXPECT_EQ(PegoraLanguageType::GetNextLang(PegoraLanguageType::DE), &PegoraLanguageType::EN);
}

// Installs a memory device for one test and restores the previous services afterwards.
class DeviceLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the whole struct before the change, so TearDown also undoes what a test sets
        // itself, such as the null device below.
        saved_ = platform::services();
        platform::services().device = &device_;
    }
    void TearDown() override { platform::services() = saved_; }

    platform::MemoryDevice device_;
    platform::Services saved_;
};

// A region after "-" or "_" is ignored and so is case, but the language part must match in full:
// "ptx" and "e" are not taken as PT or EN by prefix, they end at the English fallback.
TEST_F(DeviceLanguageTest, DeviceLanguageChoiceTable) {
    struct Case {
        const char* system;
        const PegoraLanguageType* expected;
    };
    const Case cases[] = {
        {"pt", &PegoraLanguageType::PT},
        {"es", &PegoraLanguageType::ES},
        {"en", &PegoraLanguageType::EN},
        {"fr", &PegoraLanguageType::EN},  // disabled languages fall back to English
        {"de", &PegoraLanguageType::EN},
        {"it", &PegoraLanguageType::EN},
        {"", &PegoraLanguageType::EN},    // unknown
        {"pt-BR", &PegoraLanguageType::PT},
        {"es_AR", &PegoraLanguageType::ES},
        {"PT", &PegoraLanguageType::PT},
        {"ptx", &PegoraLanguageType::EN},
        {"e", &PegoraLanguageType::EN},
    };
    for (const Case& c : cases) {
        // The services hold a pointer to this device, so changing it in place is enough for the
        // next call to see the new language.
        device_.language = c.system;
        EXPECT_EQ(PegoraLanguageType::GetDeviceLang(), c.expected) << '"' << c.system << '"';
    }
}

TEST_F(DeviceLanguageTest, NoDeviceGivesEnglish) {
    platform::services().device = nullptr;
    EXPECT_EQ(PegoraLanguageType::GetDeviceLang(), &PegoraLanguageType::EN);
}

}  // namespace
