// What the hub asks of the component managers beside it (messages, sounds) until they are wired in.
#pragma once

#include <functional>
#include <string_view>

// The toasts, the rating dialog and the button sound that hub operations show or play. The
// message and sound managers (or an adapter over them) implement it; the hub holds it as a
// non-owning pointer and skips these steps while none is set. Main thread only.
class PegoraHubComponents {
public:
    virtual ~PegoraHubComponents() = default;
    // Shows a toast; it stays visible across screen changes.
    virtual void ShowToast(std::string_view text) = 0;
    // Whether a toast is on screen now (fading in, holding or fading out).
    virtual bool IsShowingToast() const { return false; }
    // Closes the open dialog, if any.
    virtual void CloseDialog() = 0;
    // Shows a two-button dialog; each callback runs when its button is pressed.
    virtual void ShowTwoButtonDialog(std::string_view title, std::string_view text, std::string_view positiveText,
                                     std::string_view negativeText, std::function<void()> onPositive,
                                     std::function<void()> onNegative) = 0;
    // Plays the button press sound (soundBtnPress), honouring the sound setting.
    virtual void PlayButtonSound() = 0;
    // The stored sound setting changed: read it again before the next sound (isSoundPrefRead).
    virtual void InvalidateSoundSetting() = 0;
};
