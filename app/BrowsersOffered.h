#pragma once

#include <string>

// Whether the user was offered the browsers' bookmarks on a first start: kept in the user's
// state folder ($XDG_STATE_HOME/quivermark), beside no list, so that the offer is made once
// whichever list is used later.
class CBrowsersOffered {
public:
    // Makes the state folder, private, when it is missing.
    CBrowsersOffered();

    // The answer can be kept: the folder is the user's own (else nothing is asked).
    bool CanKeep() const { return m_bFolder; }
    bool WasOffered() const;
    // Raises CFileException.
    void Keep(bool bImported);

private:
    bool m_bFolder;
    std::string m_strFile;
};
