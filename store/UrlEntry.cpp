#include "store/UrlEntry.h"

CUrlEntry::CUrlEntry(CString title, CString url)
    : m_strUrl(std::move(url)), m_strTitle(std::move(title)) {}
