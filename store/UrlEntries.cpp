#include "store/UrlEntries.h"

#include "os/MappedFile.h"

#include <algorithm>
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

bool CUrlEntries::BytesLost() const {
    return std::any_of(m_blocks.begin(), m_blocks.end(),
                       [](const auto& block) { return MappedBytesLost(block.get()); });
}
