// The statistics page's free-play card: layout and filling.
#include "screens/menus/FreePlayStatisticsControl.h"

#include <cstdio>
#include <string>

#include "engine/Image.h"
#include "shell/PegoraGameManager.h"
#include "shell/PegoraLanguageType.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTheme.h"
#include "shell/PegoraTranslationManager.h"

namespace {

using engine::Alignment;
using engine::Vec2;
namespace theme = PegoraTheme;

// Stands in for the average when there is no win to average over, where a 0 would read as a real
// result.
constexpr const char* kNone = "\xE2\x80\x93";  // –

void set(const engine::Ref<engine::Label>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

// Places a left-aligned label by its distance from the card's left and top edges. Text too wide
// for its box shrinks instead of wrapping, down to 55 % of fontSize: a size of 30 may fall to
// 16.5.
engine::Label& cell(engine::View& card, const std::string& name, float x, float top, float w, float h, float fontSize,
                    theme::Color color, bool bold) {
    engine::Label& label = theme::makeLabel(name, &card, "", fontSize, color, Alignment::MiddleLeft, bold);
    label.view().rect().place({0, 1}, {0, 1}, {x, -top}, {w, h});
    label.setWrap(false);
    label.setBestFit(true, fontSize * 0.55f, fontSize);
    return label;
}

// One decimal with the language's decimal mark.
std::string oneDecimal(double value, const PegoraLanguageType* lang) {
    // The number is rounded to one decimal first and the mark swapped afterwards, so 6.48 becomes
    // "6.5" and then "6,5" in Spanish or Portuguese. The language is recognised by the object's
    // address, so lang must point at the shared PegoraLanguageType objects; null keeps the dot.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out(text);
    if (lang == &PegoraLanguageType::ES || lang == &PegoraLanguageType::PT)
        for (char& c : out)
            if (c == '.') c = ',';
    return out;
}

// Looks the hub up at each press, as the control keeps no pointer to it.
void playButtonSound() {
    PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub != nullptr && hub->soundManager != nullptr) hub->soundManager->playButtonSound();
}

}  // namespace

// The results are fetched once, here; the arrows then page through that list without asking the
// records again. Without records the list stays empty and Show presents the no-games state.
void FreePlayStatisticsControl::awake() {
    PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub != nullptr && hub->freePlayRecords != nullptr) results = hub->freePlayRecords->GetResults();
    Show();
}

void FreePlayStatisticsControl::OnPrevClick() {
    playButtonSound();
    if (results.empty()) return;
    // The size is added before 1 is taken away because the arithmetic is unsigned and 0 - 1 would
    // wrap to a huge number. With three results, 0 gives (0 + 3 - 1) % 3 = 2, so going back from
    // the first lands on the last. The empty check above also prevents a division by zero.
    shown = (shown + results.size() - 1) % results.size();
    Show();
}

void FreePlayStatisticsControl::OnNextClick() {
    playButtonSound();
    if (results.empty()) return;
    // Wraps forwards: with three results, index 2 gives 3 % 3 = 0, the first one again.
    shown = (shown + 1) % results.size();
    Show();
}

// Writes the whole card from results and shown, so the click handlers only move the index and call
// it. It looks up the texts each time and leaves the card as it is when there are none.
void FreePlayStatisticsControl::Show() {
    PegoraGameManager* hub = PegoraGameManager::pegoraGame;
    if (hub == nullptr || hub->translationManager == nullptr) return;
    const PegoraTranslationManager& texts = *hub->translationManager;
    set(TitleLbl, std::string(texts.GetStatsFreePlayTitle()));
    set(GamesCaption, std::string(texts.GetStatsGamesLabel()));
    set(WinsCaption, std::string(texts.GetStatsWinsLabel()));
    set(AverageCaption, std::string(texts.GetStatsAverageRoundsLabel()));
    // With no result or just one there is nothing to page to, so the arrows are hidden and the
    // position is left out of the setting line.
    const bool several = results.size() > 1;
    if (PrevBtn) PrevBtn->view().setActive(several);
    if (NextBtn) NextBtn->view().setActive(several);
    // Has to return before the code below, which takes a remainder by results.size() and reads an
    // entry.
    if (results.empty()) {
        set(SettingLbl, std::string(texts.GetStatsNoFreePlayText()));
        set(GamesValue, "0");
        set(WinsValue, "0");
        set(AverageValue, kNone);
        return;
    }
    // The remainder keeps the index inside the list whatever shown holds. The average is requested
    // only when this setting has a win; otherwise the dash is shown.
    const PegoraFreePlayResults& r = results[shown % results.size()];
    std::string line = texts.GetFreePlaySummary(r.settings);
    // The index counts from 0 and the player from 1: shown = 1 of 5 results puts "2/5" and two
    // spaces before the summary.
    if (several) line = std::to_string(shown % results.size() + 1) + "/" + std::to_string(results.size()) + "  " + line;
    set(SettingLbl, line);
    set(GamesValue, std::to_string(r.games));
    set(WinsValue, std::to_string(r.wins));
    set(AverageValue, r.wins > 0 ? oneDecimal(r.AverageRounds(), hub->selectedLang) : kNone);
}

// Adds the card to root, with top measured down from root's upper edge, and returns the control
// that lives on the card's view. The control's references are filled in here, and Show later
// writes the texts into them.
FreePlayStatisticsControl& BuildFreePlayStatisticsCard(engine::View& root, float top, float width, float height) {
    engine::Image& card = theme::makePlate("FreePlayCard", &root, theme::Surface, 40);
    card.view().rect().place({0.5f, 1}, {0.5f, 1}, {0, -top}, {width, height});
    card.setRaycastTarget(false);
    auto& control = card.view().addComponent<FreePlayStatisticsControl>();
    engine::View& v = card.view();
    control.TitleLbl = &cell(v, "FreePlayTitle", 40, 14, 560, 64, 50, theme::Success, true);
    const Vec2 arrow{110, 84};
    engine::Button& prev = theme::makeButton("FreePlayPrevBtn", &v, "\xE2\x97\x80", theme::SecondaryStyle, arrow, 40);  // ◀
    // Both arrows are placed from the card's right edge: this one covers 270 to 160 units from it
    // and the next one 144 to 34, so 16 units separate them.
    prev.view().rect().place({1, 1}, {1, 1}, {-160, -12}, arrow);
    prev.onClick().addListener(&control, &FreePlayStatisticsControl::OnPrevClick);
    control.PrevBtn = &prev;
    engine::Button& next = theme::makeButton("FreePlayNextBtn", &v, "\xE2\x96\xB6", theme::SecondaryStyle, arrow, 40);  // ▶
    next.view().rect().place({1, 1}, {1, 1}, {-34, -12}, arrow);
    next.onClick().addListener(&control, &FreePlayStatisticsControl::OnNextClick);
    control.NextBtn = &next;
    // Starts 40 units in and is 80 narrower than the card, which leaves the same margin on both
    // sides at any width.
    control.SettingLbl = &cell(v, "FreePlaySetting", 40, 96, width - 80, 50, 30, theme::TextLightMuted, false);
    // The cells below use fixed x positions: games 40 to 275, wins 300 to 545 and the average 570
    // to 960. They do not follow width, so the card must be wider than 960 units to hold the last
    // value.
    const float rowTop = 156;
    // Three cells, each a caption, a gap and its value at the right of its box, then a wider gap
    // before the next cell: no caption runs into a value, its own or the next one's.
    control.GamesCaption = &cell(v, "GamesCaption", 40, rowTop, 150, 54, 30, theme::TextLightMuted, false);
    control.GamesValue = &cell(v, "GamesValue", 195, rowTop, 80, 54, 34, theme::TextLight, true);
    control.WinsCaption = &cell(v, "FreePlayWinsCaption", 300, rowTop, 160, 54, 30, theme::TextLightMuted, false);
    control.WinsValue = &cell(v, "FreePlayWinsValue", 465, rowTop, 80, 54, 34, theme::TextLight, true);
    control.AverageCaption = &cell(v, "AverageCaption", 570, rowTop, 285, 54, 30, theme::TextLightMuted, false);
    control.AverageValue = &cell(v, "AverageValue", 870, rowTop, 90, 54, 34, theme::TextLight, true);
    // cell makes every label left-aligned, so the three values are switched to the right here.
    for (engine::Label* value : {control.GamesValue.get(), control.WinsValue.get(), control.AverageValue.get()})
        value->setAlignment(Alignment::MiddleRight);
    // Each caption would otherwise shrink on its own, and a long translation would leave three
    // different sizes side by side in one row.
    theme::shareTextSize(v, {control.GamesCaption.get(), control.WinsCaption.get(), control.AverageCaption.get()});
    // Values sit at the right of their boxes, so a caption filling its box never touches its value.
    for (engine::Label* value : {control.GamesValue.get(), control.WinsValue.get(), control.AverageValue.get()})
        value->setAlignment(Alignment::MiddleRight);
    return control;
}
