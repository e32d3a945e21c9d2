// The two's-complement hex to decimal conversion by repeated long division: exact and
// plainly right, but quadratic in the digit count. Tests and the conversion benchmark
// compare HexToSignedDecimal against it.
#pragma once

#include <string>
#include <string_view>

std::string SignedDecimalByLongDivision(std::string_view hexDigits);
