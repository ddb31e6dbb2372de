#include "store/UrlEntries.h"

#include <iterator>
#include <utility>

void CUrlEntries::Keep(CStdioFile::Blocks blocks) {
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(blocks.begin()),
                    std::make_move_iterator(blocks.end()));
}
