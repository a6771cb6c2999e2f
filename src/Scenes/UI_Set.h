#pragma once
// The settings dialog, one for the whole game: opened from the cover, the main screen and the chat
// game's top bar. The sound switch (the main game's "is_sound", so a switch here holds for both
// games), the save's export and import with a comparison before anything is replaced, the save
// kept before the last import (restored or exported from here), the two agreement texts, the version.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/SaveFiles.h"

class UI_Set : public plat::Component {
    QUEN_COMPONENT(UI_Set)
public:
    void reflect(plat::Reflector& r) override;
    void awake() override;
    void onDestroy() override;

    plat::Node* btn_press = nullptr;    // the sound button; its picture shows the setting
    plat::Node* txt_message = nullptr;  // the answer to the last save action
    plat::Node* txt_where = nullptr;    // where the host puts and takes the save's file
    plat::Node* txt_version = nullptr;
    plat::Node* kept_row = nullptr;     // restore / export of the save kept before an import
    plat::Node* confirm = nullptr;      // the question before a save is replaced
    plat::Node* txt_confirm_title = nullptr;
    plat::Node* txt_confirm_now = nullptr;
    plat::Node* txt_confirm_file = nullptr;
    plat::Node* txt_confirm_rows = nullptr;

    // The one dialog of the scene, or nullptr.
    static UI_Set* share();

    void init();
    void dealUI();
    // 1 switches the sound, 0 hides the panel.
    void btnPress(int index);
    // The controls that open the panel.
    void btnOpen();
    // 0 export the save, 1 import a file, 2 restore the save kept before the last import, 3 export it.
    void btnSave(int index);
    // The question before a replace: 1 replaces the save; 0 (取消) and 2 (its close button) keep it.
    void btnConfirm(int index);

    // The host's answer to an import's file choice (through plat::SaveFiles::choose).
    void chosen(plat::SaveFiles::Chosen how, const std::string& text);
    const std::string& message() const { return message_; }

private:
    void say(const std::string& text);
    void ask(nlohmann::ordered_json data, bool restoring);
    std::optional<std::string> keptText(std::string& problem) const;

    // Escape (and the browser's back gesture) closes the question, else the dialog.
    bool onKey(const std::string& key);

    std::optional<nlohmann::ordered_json> pending_;
    std::string message_;
    int keyListener_ = 0;
};
