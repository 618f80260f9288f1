// scan_number on bytes in memory against glibc's sscanf("%lf"): the same
// value, bit for bit, and the same bytes consumed, on generated numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "text/number_scan.h"

namespace {

struct Scanned {
    Scan result;
    std::uint64_t bits;
    std::size_t consumed;
};

Scanned scan_text(const std::string& text)
{
    ScanInput in{text.c_str(), text.c_str() + text.size(), nullptr};
    double value = 0.0;
    const Scan result = scan_number(in, value);
    return {result, std::bit_cast<std::uint64_t>(value),
            static_cast<std::size_t>(in.next - text.c_str())};
}

// Numbers in the notations that files hold, with the odd piece of text.
std::string random_number(std::mt19937_64& random)
{
    static const char* const PIECES[] = {"-", "+", ".", "e", "E-", "e+", "0x", "p", "x", " "};
    std::uniform_int_distribution<int> kind(0, 9), digit(0, 9), length(0, 24);
    std::string text;
    if (kind(random) < 3)
        text += kind(random) < 5 ? "-" : "+";
    for (int i = length(random); i > 0; --i) {
        const int k = kind(random);
        if (k < 7)
            text += static_cast<char>('0' + digit(random));
        else if (k == 7 && text.find('.') == std::string::npos)
            text += '.';
        else if (k == 8)
            text += PIECES[digit(random)];
    }
    if (kind(random) < 3) {
        text += 'e';
        text += std::to_string(digit(random) * 37 - 180);
    }
    return text;
}

TEST(NumberScan, SameAsSscanfOnGeneratedNumbers)
{
#ifndef __GLIBC__
    GTEST_SKIP() << "the reference is glibc's scanf";
#endif
    std::mt19937_64 random(20261211);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = random_number(random);
        const Scanned got = scan_text(text);
        double value = 0.0;
        int consumed = -1;
        const int fields = std::sscanf(text.c_str(), "%lf%n", &value, &consumed);
        if (fields == 1) {
            ASSERT_EQ(got.result, Scan::converted) << '"' << text << '"';
            ASSERT_EQ(got.bits, std::bit_cast<std::uint64_t>(value)) << '"' << text << '"';
            ASSERT_EQ(got.consumed, static_cast<std::size_t>(consumed)) << '"' << text << '"';
        } else {
            ASSERT_NE(got.result, Scan::converted) << '"' << text << '"';
            ASSERT_EQ(got.result == Scan::end_of_input, fields == EOF) << '"' << text << '"';
        }
    }
}

// A number cut by the end of the bytes at hand goes on in the next ones.
TEST(NumberScan, NumberGoesOnAcrossRefills)
{
    static const char* const PARTS[] = {"  -12", "3.4", "5e", "-3 7"};
    struct Parts {
        ScanInput in;
        int next;
        std::string part;
    };
    Parts parts{{"", "", nullptr}, 0, ""};
    parts.in.next = parts.in.end = parts.part.c_str();
    parts.in.refill = [](ScanInput& in) {
        Parts& p = reinterpret_cast<Parts&>(in);
        if (p.next == 4)
            return false;
        p.part = PARTS[p.next++];
        in.next = p.part.c_str();
        in.end = in.next + p.part.size();
        return true;
    };
    double value = 0.0;
    ASSERT_EQ(scan_number(parts.in, value), Scan::converted);
    EXPECT_EQ(value, -123.45e-3);
    ASSERT_EQ(scan_number(parts.in, value), Scan::converted);
    EXPECT_EQ(value, 7.0);
    EXPECT_EQ(scan_number(parts.in, value), Scan::end_of_input);
}

}  // namespace
