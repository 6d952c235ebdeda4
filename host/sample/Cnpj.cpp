/*
 * Builds a formatted fourteen-digit CNPJ from an eight-digit base and a four-digit branch number.
 * It computes the two modulo-11 check digits and returns the text in the form XX.XXX.XXX/XXXX-XX.
 */
#include "host/sample/SampleData.h"

namespace fin081::sample {

namespace {
int checkDigit(const int* digits, int count) {
    // Weights run 2..9 from the right, repeating.
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[count - 1 - i] * (2 + i % 8);
    const int rest = sum % 11;
    // A remainder of 0 or 1 gives check digit 0. A remainder of 5 gives 11 - 5 = 6.
    return rest < 2 ? 0 : 11 - rest;
}
} // namespace

QString cnpj(qint64 base, int branch) {
    int d[14];
    qint64 b = base;
    // Only the low eight digits of base are kept, with the units digit at d[7]. The branch fills
    // d[8..11] the same way.
    for (int i = 7; i >= 0; --i, b /= 10)
        d[i] = static_cast<int>(b % 10);
    int f = branch;
    for (int i = 11; i >= 8; --i, f /= 10)
        d[i] = f % 10;
    d[12] = checkDigit(d, 12);
    d[13] = checkDigit(d, 13);
    QString s;
    for (int i = 0; i < 14; ++i) {
        if (i == 2 || i == 5)
            s += u'.';
        else if (i == 8)
            s += u'/';
        else if (i == 12)
            s += u'-';
        s += QChar(u'0' + d[i]);
    }
    return s;
}

} // namespace fin081::sample
