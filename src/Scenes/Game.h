#pragma once
// The chat mini-game's root: one object on the scene's "Game" node, held by App as `ui_talk`. It
// opens over the main game, loads its sixteen files anew at every opening, and holds the state the
// contact list and the conversation player share.
//
// Its state lives in static members (one set for the program), reloaded from the store at every
// `Show`. Every stored value is written and saved at the moment it changes, so a kill right after an
// action keeps what the player saw.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Scenes/ChatCsv.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Resources.h"
#include "platform/Sound.h"
#include "platform/Widgets.h"

class UI_Game;
class UI_Talk;

class Game : public plat::Component {
    QUEN_COMPONENT(Game)
public:
    void reflect(plat::Reflector& r) override;
    void onClone() override {
        pending_request_ = 0;
        key_listener_ = 0;
    }
    void awake() override;
    void onDestroy() override;

    // ---- scene fields
    plat::Node* ui_game = nullptr;   // the contact list (UI_Game)
    plat::Node* ui_ts = nullptr;     // the chat game's tip box; child label "txt_info"
    plat::Node* ui_video = nullptr;  // the video offer of an add
    plat::Node* ui_talk = nullptr;   // the talk screen (UI_Talk)
    plat::Node* ui_end = nullptr;    // the ending question
    plat::Node* ui_cg_end = nullptr; // the ending picture
    plat::Node* ui_load = nullptr;   // shown while the files load
    plat::SoundChannel* as_send = nullptr;
    plat::SoundChannel* as_select = nullptr;
    std::string filepath;            // folder URL of the files, ending in "/"

    // ---- state shared by the chat game's screens
    static inline std::vector<ChatTable> talk_data;  // the fifteen scripts, talk_data[t] = file t + 1
    static inline ChatTable npc_data;                // the six contacts: name, introduction, age
    static inline std::array<int, kNpcCount> friend_open{};
    static inline std::array<int, kNpcCount> friend_xin{};
    static inline std::array<int, kNpcCount> friend_end{};  // 0 none, 1 won, -1 refused
    static inline std::vector<int> friend_list;  // friends, ascending
    static inline std::vector<int> npc_list;     // strangers on offer, at most three, shuffled
    static inline int add_friend_index = 0;
    static inline int ask_end_index = 0;
    static inline int is_sound = 1;
    static inline int is_first_game = 0;
    static inline int is_first_add = 0;
    static inline int video_index = 0;  // what a pending video pays: 0 an add
    // The conversation under way (see UI_Talk).
    static inline int speak_head_index = 0;
    static inline int speak_index = 0;
    static inline int speak_step = 0;
    static inline std::vector<int> speak_id_list;           // 0 the player, 1 the contact
    static inline std::vector<std::string> speak_str_list;  // parallel to speak_id_list

    static constexpr int kScriptCount = 15;

    // The chat game object (App's `ui_talk`); null before the scene is loaded.
    static Game* share();
    UI_Game* uiGame() const;
    UI_Talk* uiTalk() const;

    // ---- shell
    void Show();
    void btnBack();
    void startGame();
    void btnCover(int index);
    void btnCG();
    void btnCG_end();
    void btnEnd(int index);
    void makeTS(const std::string& t_str);
    void btnTS();
    void showInser();
    void ShowRewardBasedVideo();
    void videoSuccess();

    // ---- loading: every file after the one before, answered on later frames. A file that cannot be
    // read or breaks the form ends the loading with a tip naming it; the list then never opens.
    void readCSV();
    void readData();
    bool loading() const { return pending_request_ != 0; }

    // ---- contacts
    static void initNpc();
    static int getFriendNum();
    void addFriend(int index);
    void addVideo();
    void btnVideoAdd(int index);
    void successAdd();

    // ---- conversations
    void makeSpeak(int index);

    // The stored keys: "friend_open" + 3 and so on.
    static std::string key(const char* base, int index) { return base + std::to_string(index); }
    // Writes one stored int and saves it now.
    static void store(const std::string& key, int v);
    // The label of the first node named `name` below `under` (the "txt_info" of a box, the "txt" of
    // an answer button), whatever frame the template wraps it in; null when there is none.
    static plat::Label* labelNamed(plat::Node* under, const std::string& name);
    // The default of a stored key of the chat game; nullopt for any other key.
    static std::optional<int> storedDefault(const std::string& key);

    // Escape on the desktop: closes the topmost box of the chat game, else leaves the conversation,
    // else the chat game. The ending question is left to its buttons: declining it is for good.
    bool onKey(const std::string& key);

private:
    void requestFile(const std::string& file);
    void fileArrived(const std::string& file, bool ok, const std::string& text);
    void loadFailed(const std::string& file, const std::string& why);

    plat::Resources::RequestId pending_request_ = 0;
    int key_listener_ = 0;
};
