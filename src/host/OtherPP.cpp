/*
 * Wires the buttons that close windows and supplies handlers that open windows, hide the consent
 * panel or quit. Show is the common path for visibility and skips unset objects. Awake attaches
 * the closing listeners, while the public handlers do not depend on it.
 */
#include "host/OtherPP.h"

#include "engine/platform/Application.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}
// The listener keeps its own copy of the window reference, tested at each click.
void HideOnClick(const engine::Ref<engine::ui::Button>& button, engine::Ref<engine::GameObject> window) {
    if (button) button->onClick.AddListener([window] { Show(window, false); });
}
}  // namespace

void OtherPP::Awake() {
    HideOnClick(YSZCBtn, YSZCWindows);
    HideOnClick(QDBtn, QDWindows);
    HideOnClick(CloseQD, QDWindows);
}

void OtherPP::YesButon() { Show(PrivacyPanel, false); }
void OtherPP::NoButon() { engine::Application::Quit(); }

void OtherPP::OnAgreement() {
    if (!agreementUrl.empty()) engine::Application::OpenURL(agreementUrl);
    else Show(agreementWindow, true);
}

void OtherPP::OnPrivacy() { Show(YSZCWindows, true); }
void OtherPP::OnQD() { Show(QDWindows, true); }
