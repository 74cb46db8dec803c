#include "model.h"

namespace fuzz {

Model::Model(const std::string& loaded) : text(loaded.substr(0, loaded.find('\0'))) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '*') stars.push_back(i);
}

std::string Model::quote(long num) const {
    std::string q;
    if (num == 0) {
        if (!text.empty() && text[0] != '*') {
            const size_t end = stars.empty() ? text.size() : stars[0];
            q = text.substr(1, end - 1);
        }
    } else if (num > 0 && static_cast<size_t>(num) <= stars.size()) {
        const size_t start = stars[num - 1] + 1;
        const size_t end = static_cast<size_t>(num) < stars.size() ? stars[num] : text.size();
        q = text.substr(start, end - start);
    }
    return q.substr(0, kQuoteBytes);
}

long random_number(std::uint32_t second) {
    std::uint32_t state = second;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<long>((state >> 16) & 0x7fff);
    };
    long table[103];
    for (long i = 0; i < 103; ++i) table[i] = i;
    for (long i = 0; i < 103; ++i) {
        const long j = next() % 103;
        const long held = table[i];
        table[i] = table[j];
        table[j] = held;
    }
    return table[3];
}

namespace {
bool space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool punct(unsigned char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
}  // namespace

long ModelSearch::find(const std::string& given, const std::string& text) {
    std::string word = given.substr(0, given.find('\0')).substr(0, kWordBytes);
    if (word != test) {
        counter = 0;
        asterisk = 0;
        test = word;
    }
    const long n = static_cast<long>(text.size());
    const long len = static_cast<long>(word.size());
    const long count = n - len;
    auto at = [&](long i) -> unsigned char { return i < n ? static_cast<unsigned char>(text[i]) : 0; };
    while (counter <= count) {
        while (space(at(counter))) ++counter;
        bool match = false;
        if (counter <= count) {
            match = true;
            for (long i = 0; i < len && match; ++i)
                match = fold(at(counter + i)) == fold(static_cast<unsigned char>(word[i]));
            const unsigned char ch = at(counter + len);
            match = match && (space(ch) || punct(ch) || ch == 0);
        }
        if (match) {
            while (at(counter) != '*' && at(counter) != 0) ++counter;
            return asterisk;
        }
        while (counter <= count && !space(at(counter))) {
            if (at(counter) == '*') ++asterisk;
            ++counter;
        }
    }
    return kNone;
}

}  // namespace fuzz
