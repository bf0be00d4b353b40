#include "signature/DetachedSignature.h"

#include <utility>

namespace vertebra {

Secret::Secret(std::string_view text) {
    // One allocation: a growing vector would leave copies of the text behind unwiped.
    m_bytes.reserve(text.size() + 1);
    m_bytes.assign(text.begin(), text.end());
    m_bytes.push_back('\0');
}

Secret::Secret(Secret&& other) noexcept : m_bytes(std::move(other.m_bytes)) {
    other.m_bytes.clear();
}

Secret& Secret::operator=(Secret&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

Secret::~Secret() {
    Wipe();
}

void WipeMemory(char* bytes, std::size_t size) noexcept {
    // Through a volatile pointer, so that the compiler cannot drop the stores as dead.
    volatile char* wiped = bytes;
    for (std::size_t i = 0; i < size; ++i)
        wiped[i] = 0;
}

void Secret::Wipe() noexcept {
    WipeMemory(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

std::filesystem::path SignatureFileOf(const std::filesystem::path& file) {
    std::filesystem::path signature = file;
    signature += ".sig";
    return signature;
}

}  // namespace vertebra
