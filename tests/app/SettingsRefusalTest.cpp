// The run's settings path: what the game refuses to start on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Services.h"

namespace taxi {
namespace {

// Points the settings path at a directory, a text file and a name not yet in use, and checks the
// reason given for each; an empty reason means the game may start.
TEST(SettingsRefusal, ASettingsPathThatIsNoSettingsFileStopsTheGame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("taxi-options-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, such as an old new.db.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "notes.txt") << "mine";
    AppOptions o;
    o.prefs = (dir / "folder").string();
    EXPECT_EQ(settingsRefusal(o),
              "\"" + o.prefs + "\" cannot hold the settings: it is a directory; it was left as it is");
    o.prefs = (dir / "notes.txt").string();
    EXPECT_NE(settingsRefusal(o).find("is not an SQLite database"), std::string::npos);
    o.prefs = (dir / "new.db").string();
    EXPECT_EQ(settingsRefusal(o), "") << "a new file is fine";
    // The refused directory must still be there.
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace taxi
