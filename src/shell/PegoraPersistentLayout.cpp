// The persistent objects' layout: hub, managers, toast plate and dialog box on the overlay canvas.
#include "shell/PegoraPersistentLayout.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "shell/PegoraKeyboardFocus.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/View.h"
#include "shell/PegoraHubControl.h"
#include "shell/PegoraMessageManager.h"
#include "shell/PegoraSoundManager.h"
#include "shell/PegoraTextureManager.h"
#include "shell/PegoraTheme.h"

namespace {

using engine::Alignment;
using engine::Vec2;

// Toast: a dark rounded plate above the bottom edge; its text (hidden until the hold phase) wraps
// and shrinks to fit longer messages.
void buildToast(engine::View& parent, PegoraMessageManager& messages) {
    engine::Image& plate = PegoraTheme::makePlate("Toast", &parent, PegoraTheme::ToastPlate, PegoraTheme::RadiusPlate);
    plate.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 260}, {940, 190});
    plate.setOutline(4, PegoraTheme::rgb(0xF7A928, 0.85f));
    plate.setRaycastTarget(false);
    engine::Label& text = PegoraTheme::makeLabel("toastText", &plate.view(), "", PegoraTheme::FontSmall,
                                                 PegoraTheme::TextLight, Alignment::MiddleCenter);
    text.view().rect().stretch(40, 20, 40, 20);
    text.setBestFit(true, 24, PegoraTheme::FontSmall);
    text.view().setActive(false);
    plate.view().setActive(false);
    messages.Toast = &plate.view();
    messages.toastText = &text;
}

// Views carry the names of the message manager's layout references (dialog, oneBtn, ...), which is
// how automation and tests find them.
// Dialog: a full-screen dim layer that takes every touch (modal), with a light box holding the
// title, the text and the three buttons (one-button OK, or negative left and positive right).
void buildDialog(engine::View& parent, PegoraMessageManager& messages) {
    engine::View& layer = engine::View::create("dialog", &parent);
    layer.rect().stretch();
    layer.addComponent<engine::Image>().setColor(PegoraTheme::DimLayer);

    engine::Image& box = PegoraTheme::makePlate("simpleDialog", &layer, PegoraTheme::Plate, PegoraTheme::RadiusPlate);
    box.view().rect().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {940, 940});
    // Accent band along the top of the box, under the title.
    engine::Image& band = PegoraTheme::makePlate("TitleBand", &box.view(), PegoraTheme::Accent, PegoraTheme::RadiusPlate);
    band.view().rect().setAnchors({0, 1}, {1, 1});
    band.view().rect().setPivot({0.5f, 1});
    band.view().rect().setAnchoredPosition({0, 0});
    band.view().rect().setSizeDelta({0, 170});
    band.setRaycastTarget(false);
    // Squares the band's lower corners where it meets the box's body.
    engine::View& squareEdge = engine::View::create("BandEdge", &band.view());
    squareEdge.rect().setAnchors({0, 0}, {1, 0});
    squareEdge.rect().setPivot({0.5f, 0});
    squareEdge.rect().setAnchoredPosition({0, 0});
    squareEdge.rect().setSizeDelta({0, PegoraTheme::RadiusPlate});
    auto& edge = squareEdge.addComponent<engine::Image>();
    edge.setColor(PegoraTheme::Accent);
    edge.setRaycastTarget(false);
    engine::Label& title = PegoraTheme::makeLabel("dialogTitle", &band.view(), "", PegoraTheme::FontHeader * 0.8f,
                                                  PegoraTheme::TextOnAccent, Alignment::MiddleCenter, true);
    title.view().rect().stretch(40, 10, 40, 10);
    title.setBestFit(true, 32, PegoraTheme::FontHeader * 0.8f);

    engine::Label& text = PegoraTheme::makeLabel("dialogText", &box.view(), "", PegoraTheme::FontBody,
                                                 PegoraTheme::TextOnPlate, Alignment::MiddleCenter);
    text.view().rect().stretch(60, 220, 60, 200);
    text.setBestFit(true, 26, PegoraTheme::FontBody);

    const Vec2 wide{560, 140};
    const Vec2 half{380, 140};
    engine::Button& one = PegoraTheme::makeButton("oneBtn", &box.view(), "OK", PegoraTheme::PrimaryStyle, wide);
    one.view().rect().place({0.5f, 0}, {0.5f, 0}, {0, 50}, wide);
    engine::Button& negative =
        PegoraTheme::makeButton("negativeBtn", &box.view(), "", PegoraTheme::SecondaryStyle, half);
    negative.view().rect().place({0.5f, 0}, {1, 0}, {-20, 50}, half);
    engine::Button& positive = PegoraTheme::makeButton("positiveBtn", &box.view(), "", PegoraTheme::PrimaryStyle, half);
    positive.view().rect().place({0.5f, 0}, {0, 0}, {20, 50}, half);
    // The two captions side by side share one size, however long either text is.
    PegoraTheme::shareTextSize(box.view(), {PegoraTheme::buttonLabel(negative), PegoraTheme::buttonLabel(positive)});

    messages.dialog = &layer;
    messages.simpleDialog = &box.view();
    messages.dialogTitle = &title;
    messages.dialogText = &text;
    messages.oneBtn = &one;
    messages.positiveBtn = &positive;
    messages.negativeBtn = &negative;
    // Built shown: the manager's creation step closes it, leaving every part hidden.
}

}  // namespace

engine::View& BuildPegoraPersistentObjects(const std::string& legacyDatabaseFolder) {
    // The awakes run once everything is wired, when the hold ends on return.
    engine::AwakeHold hold(engine::Engine::instance());
    engine::View& root = engine::View::create("PegoraGame");
    root.setTag("UI");
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.setReferenceResolution({1080, 1920});
    canvas.setScreenMatchMode(engine::CanvasScreenMatchMode::Expand);
    canvas.setSortingOrder(PEGORA_OVERLAY_SORTING_ORDER);

    // The hub first: its awake makes the hub the others take on theirs.
    auto& hubControl = root.addComponent<PegoraHubControl>();
    auto& textures = root.addComponent<PegoraTextureManager>();
    auto& sounds = root.addComponent<PegoraSoundManager>();
    // Keyboard focus for every screen's buttons, panels and dialogs.
    root.addComponent<PegoraKeyboardFocus>();

    engine::View& messagesView = engine::View::create("MessageManager", &root);
    messagesView.rect().stretch();
    auto& messages = messagesView.addComponent<PegoraMessageManager>();
    // The toast after the dialog, so a toast shown during a dialog is drawn above its dim layer.
    buildDialog(messagesView, messages);
    buildToast(messagesView, messages);

    hubControl.legacyDatabaseAlternativeFolder = legacyDatabaseFolder;
    hubControl.textureManager = &textures;
    hubControl.soundManager = &sounds;
    hubControl.messageManager = &messages;
    return root;
}
