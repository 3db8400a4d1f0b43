// The PegoraUtil helpers that touch engine views: alpha changes of images and labels.
#include "engine/Image.h"
#include "engine/Label.h"
#include "shell/PegoraUtil.h"

void PegoraUtil::ChangeImageAlpha(engine::Image* img, float alpha) {
    if (img == nullptr) return;
    img->setAlpha(alpha);
}

void PegoraUtil::ChangeTextAlpha(engine::Label* text, float alpha) {
    if (text == nullptr) return;
    text->setAlpha(alpha);
}
