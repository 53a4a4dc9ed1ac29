// The program's operator new: blocks of tens of megabytes (a large document's text and its
// colouring in the editing engine) are offered to the kernel for huge pages. The engine fills
// such a block as soon as it has it, and filling it page by page costs more processor time than
// reading the document from disk; with huge pages it takes a five-hundredth of the faults.
// Where the kernel gives no huge pages, or only to those who ask, nothing else changes.
//
// A sanitizer build keeps the standard operators (or the sanitizer's own), which check what
// these would not; the build says so (ZS_SANITIZED_BUILD), and a sanitizer the compiler was asked
// for by hand is seen as well.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(hwaddress_sanitizer) || \
    __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer) ||     \
    __has_feature(leak_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ZS_KEEP_STANDARD_OPERATORS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    defined(__SANITIZE_HWADDRESS__) || defined(ZS_SANITIZED_BUILD)
#define ZS_KEEP_STANDARD_OPERATORS 1
#endif

#ifndef ZS_KEEP_STANDARD_OPERATORS

namespace {

// The smallest block offered for huge pages: the C library maps blocks this large on their own,
// so the advice covers the block alone.
constexpr std::size_t kLargeBlock = std::size_t(32) << 20;

void AdviseHugePages(void* block, std::size_t size) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + size) & ~(page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

// What the standard library's own does (the same C library allocation), with the advice added
// for large blocks. The standard library's nothrow forms call these; its aligned forms allocate
// and free on their own, and are left as they are.
void* operator new(std::size_t size) {
    for (;;) {
        if (void* block = std::malloc(size != 0 ? size : 1)) {
            if (size >= kLargeBlock) AdviseHugePages(block, size);
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

// Every operator delete that frees what the operators above give, so that a block is freed by
// the same library that allocated it whichever form a caller uses.
void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

#endif
