#pragma once

#include <QString>

// An amount of whole cents in Chinese capital numerals, as bills write it under their figures:
// 1234567 -> "壹万贰仟叁佰肆拾伍元陆角柒分"; whole amounts end in "整"; a negative amount starts
// with "负"; 0 is "零元整".
QString ChineseCapitalAmountOfCents(qint64 cents);
