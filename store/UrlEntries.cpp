/*
 * Collects the blocks behind the entries' texts and passes each on for copying.
 */
#include "store/UrlEntries.h"

#include "platform/MappedFile.h"

#include <iterator>
#include <utility>

void CUrlEntries::Keep(CStdioFile::Blocks blocks) {
    // Added at the end, as entries may still view blocks kept earlier.
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(blocks.begin()),
                    std::make_move_iterator(blocks.end()));
}

void CUrlEntries::CopyIntoMemory() const {
    for (const auto& block : m_blocks)
        CopyMappedIntoMemory(block.get());
}
