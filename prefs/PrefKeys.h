#pragma once

// The keys of the user's own settings file, each with the value it has when the file does not
// give it, or gives one that does not read as its kind. A key is added with one line here.

struct CBoolPref {
    const char* section;
    const char* key;
    bool bDefault; // written "true" or "false"
};

struct CTextPref {
    const char* section;
    const char* key;
    const char* pszDefault; // one line
};

// Keys named prefix1, prefix2, ..., each a value of the list, in the order of their numbers;
// none when the file gives none.
struct CListPref {
    const char* section;
    const char* prefix;
};

namespace prefs {

// The window hides instead of ending, and a tray icon brings it back.
inline constexpr CBoolPref kStayResident{"Launcher", "StayResident", false};
// The key that shows the window from anywhere, in Qt's portable text ("Ctrl+Alt+K"); none
// when empty.
inline constexpr CTextPref kSummonKey{"Launcher", "SummonKey", ""};
// The search list puts first what was chosen before for the same text.
inline constexpr CBoolPref kLearn{"Launcher", "Learn", true};
// Each bookmark shows its site's icon, as the browsers keep it.
inline constexpr CBoolPref kIcons{"Launcher", "Icons", true};
// The browser profiles, by their folders, whose bookmarks the search list finds too.
inline constexpr CListPref kSearchBrowsers{"Browsers", "Search"};

} // namespace prefs
