// The local heap: blocks handed out by handle. The heap keeps every block it
// gave until LocalFree, so a block the program never frees (the quote text)
// is still owned by someone at exit.
#include "platform/kernel.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

struct LocalBlockHandle {
    std::unique_ptr<char[]> bytes;
    UINT size = 0;
    int locks = 0;
};

namespace {

std::vector<std::unique_ptr<LocalBlockHandle>>& heap_blocks() {
    static std::vector<std::unique_ptr<LocalBlockHandle>> blocks;
    return blocks;
}

UINT bytes_in_use() {
    UINT total = 0;
    for (const auto& b : heap_blocks()) total += b->size;
    return total;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    if (bytes > kLocalHeapBytes - bytes_in_use()) return nullptr;
    auto block = std::unique_ptr<LocalBlockHandle>(new (std::nothrow) LocalBlockHandle);
    if (!block) return nullptr;
    // Never a zero-byte array, so a lock always yields a real address.
    block->bytes.reset(new (std::nothrow) char[bytes ? bytes : 1]);
    if (!block->bytes) return nullptr;
    block->size = bytes;
    if (flags & LMEM_ZEROINIT) std::memset(block->bytes.get(), 0, bytes ? bytes : 1);
    HLOCAL handle = block.get();
    heap_blocks().push_back(std::move(block));
    return handle;
}

char* LocalLock(HLOCAL block) {
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL LocalUnlock(HLOCAL block) {
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

HLOCAL LocalFree(HLOCAL block) {
    auto& blocks = heap_blocks();
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        if (it->get() == block) {
            blocks.erase(it);
            return nullptr;
        }
    }
    return block;  // not ours: left alone, as a failed free
}
