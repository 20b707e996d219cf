#pragma once

#include <QString>
#include <QStringView>

namespace lumo {

// Numbers as the program prints and parses them: always the C locale ('.' as decimal point), whatever the
// user's locale says.

// printf's "%.*f".
QString formatFixed(double value, int decimals);

// wcstod: skips leading white space and reads the longest number at the start of the text (sign, digits,
// decimal point, exponent); 0 when the text does not start with one.
double parseLeadingDouble(QStringView text);

}  // namespace lumo
