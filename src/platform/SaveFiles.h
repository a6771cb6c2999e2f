#pragma once
// How a save leaves the game for the player and comes back in: the settings dialog hands a file to
// the host and asks the host for one. The desktop keeps both in the data folder, where the player
// copies the file from or to; the browser downloads the file and opens its file chooser.
#include <filesystem>
#include <functional>
#include <string>

namespace plat {

class SaveFiles {
public:
    enum class Chosen {
        Read,        // `text` holds the file's bytes
        Cancelled,   // the player chose nothing
        Missing,     // there is no file where the host looks
        Unreadable,  // the host could not read it
        TooLarge,    // past the reader's limit (plat::kMaxReadBytes); not read
    };
    using ChosenFn = std::function<void(Chosen, const std::string& text)>;

    virtual ~SaveFiles() = default;
    // Hands `text` to the player as the file `name`; false when the host could not.
    virtual bool offer(const std::string& name, const std::string& text) = 0;
    // Asks the player for a save file. `done` runs once, later, on the main thread between frames.
    virtual void choose(ChosenFn done) = 0;
    // One short sentence for the player: where an offered file goes and where a chosen one is taken.
    virtual std::string where() const = 0;
};

// The desktop's way: an offered file is written atomically into `folder`; the chosen file is always
// `folder`/`importName`, so an exported save is imported back by its own name.
class FolderSaveFiles : public SaveFiles {
public:
    FolderSaveFiles(std::filesystem::path folder, std::string importName);
    bool offer(const std::string& name, const std::string& text) override;
    void choose(ChosenFn done) override;
    std::string where() const override;

private:
    std::filesystem::path folder_;
    std::string importName_;
};

}  // namespace plat
