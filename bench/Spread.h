#pragma once
// Median and range of the values of all runs, as the benches print them.

#include <QString>

#include <algorithm>
#include <vector>

struct Spread {
    std::vector<double> v;
    QString text(const char* format) const {
        if (v.empty())
            return QStringLiteral("-");
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const auto f = [&](double x) { return QString::asprintf(format, x); };
        return f(s[s.size() / 2]) + QStringLiteral(" (") + f(s.front()) + QStringLiteral("–") +
               f(s.back()) + QLatin1Char(')');
    }
};
