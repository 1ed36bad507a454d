/*
 * Turns path text into a flat list of moves, lines, cubics and closes. A cursor over the text
 * hands out command letters and numbers, and the main loop handles one command a turn while it
 * keeps the current point and the start of the subpath. An arc needs the current point to find its
 * centre and leaves as cubics; a close sets the current point back to the start. A malformed piece
 * ends the whole read without a value, so the operations gathered before it are dropped.
 */
#include "reactive_revev/src/engine/path_data.h"
#include "reactive_revev/src/engine/engine_math.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace tovik::reactive_revev {

namespace {

// A forward-only cursor over a view: it owns no characters, so the text behind the view has to
// outlive it.
class Reader {
  public:
    explicit Reader(QStringView text) : _text(text) {}

    void skipSpace() {
        while (_pos < _text.size() && (_text[_pos].isSpace() || _text[_pos] == QLatin1Char(','))) ++_pos;
    }
    bool atEnd() {
        skipSpace();
        return _pos >= _text.size();
    }
    // Neither this nor take() checks the range; call them only after atEnd() has returned false,
    // which also leaves the cursor past spaces and commas.
    QChar peek() { return _text[_pos]; }
    QChar take() { return _text[_pos++]; }
    bool startsNumber() {
        skipSpace();
        if (_pos >= _text.size()) return false;
        const QChar c = _text[_pos];
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.');
    }
    // Reads the longest number at the cursor. A sign or a second point starts the next number, so
    // "1-2" gives 1 and -2, and "1.5.5" gives 1.5 and 0.5. On failure the cursor may already have
    // moved, so the caller has to give up and not retry.
    std::optional<double> number() {
        if (!startsNumber()) return std::nullopt;
        const qsizetype begin = _pos;
        if (_text[_pos] == QLatin1Char('-') || _text[_pos] == QLatin1Char('+')) ++_pos;
        bool digits = false;
        while (_pos < _text.size() && _text[_pos].isDigit()) ++_pos, digits = true;
        if (_pos < _text.size() && _text[_pos] == QLatin1Char('.')) {
            ++_pos;
            while (_pos < _text.size() && _text[_pos].isDigit()) ++_pos, digits = true;
        }
        if (!digits) return std::nullopt;
        // The exponent is taken only when a digit follows it. In "2e" the number is 2 and the
        // cursor stays on the "e", which the main loop then refuses as an unknown command.
        if (_pos < _text.size() && (_text[_pos] == QLatin1Char('e') || _text[_pos] == QLatin1Char('E'))) {
            qsizetype p = _pos + 1;
            if (p < _text.size() && (_text[p] == QLatin1Char('-') || _text[p] == QLatin1Char('+'))) ++p;
            if (p < _text.size() && _text[p].isDigit()) {
                while (p < _text.size() && _text[p].isDigit()) ++p;
                _pos = p;
            }
        }
        // The engine writes a few hundred short ASCII numbers a frame: read through from_chars,
        // and through QString's reader only for what that does not take.
        if (const auto v = fastNumber(_text.mid(begin, _pos - begin))) return v;
        bool ok = false;
        const double v = _text.mid(begin, _pos - begin).toDouble(&ok);
        if (!ok || !std::isfinite(v)) return std::nullopt;
        return v;
    }

  private:
    static std::optional<double> fastNumber(QStringView text) {
        char buffer[32];
        // A text of 32 characters or more does not fit the buffer; returning none here sends it to
        // the slower reader and does not reject it.
        if (text.size() >= qsizetype(sizeof buffer)) return std::nullopt;
        qsizetype n = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) return std::nullopt;   // other scripts' digits
            if (n == 0 && c == QLatin1Char('+')) continue;  // from_chars takes no plus sign
            buffer[n++] = char(c.unicode());
        }
        double v = 0;
        const auto [end, error] = std::from_chars(buffer, buffer + n, v);
        // The whole buffer has to be used up, so a partly read text is not passed off as a shorter
        // number.
        if (error != std::errc() || end != buffer + n || !std::isfinite(v)) return std::nullopt;
        return v;
    }

    QStringView _text;
    qsizetype _pos = 0;
};

// SVG endpoint arc to cubic curves (at most a quarter turn each).
void appendArc(std::vector<PathOp>& out, double x0, double y0, double rx, double ry, double phiDeg,
               bool large, bool sweep, double x, double y) {
    if ((x0 == x && y0 == y)) return;
    rx = std::abs(rx), ry = std::abs(ry);
    // With a zero radius the divisions below have no meaning, so the arc becomes a straight line
    // to its end.
    if (rx == 0 || ry == 0) {
        out.push_back({PathOp::Kind::line, 0, 0, 0, 0, x, y});
        return;
    }
    const double phi = phiDeg * kPi / 180, cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    const double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too short to span the two ends grow by one common factor until they just reach. From
    // (0,0) to (10,0) with both radii 1, x1p is -5 and lambda 25, so both become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After the scaling above the numerator is zero in theory and may round to just below it; the
    // max keeps the square root from giving NaN.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two centres fit the same ends and radii; the sign of coef picks the one that agrees with
    // both flags.
    if (large == sweep) coef = -coef;
    const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    const double cx = cp * cxp - sp * cyp + (x0 + x) / 2, cy = sp * cxp + cp * cyp + (y0 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double th1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double dth = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the short way round, so a full turn is added or taken off when its direction
    // disagrees with the sweep flag.
    if (!sweep && dth > 0) dth -= 2 * kPi;
    if (sweep && dth < 0) dth += 2 * kPi;
    // The small subtraction stops rounding from adding a piece: a half turn that comes out a hair
    // above 2 quarters still gives 2 curves, not 3.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(dth) / (kPi / 2) - 1e-9)));
    const double step = dth / segments;
    // Length of the control handles as a share of the tangent: for a quarter turn 4/3 * tan(22.5
    // degrees), about 0.552.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto pt = [&](double a, double& px, double& py) {
        const double ex = rx * std::cos(a), ey = ry * std::sin(a);
        px = cp * ex - sp * ey + cx, py = sp * ex + cp * ey + cy;
    };
    auto dv = [&](double a, double& px, double& py) {
        const double ex = -rx * std::sin(a), ey = ry * std::cos(a);
        px = cp * ex - sp * ey, py = sp * ex + cp * ey;
    };
    double a = th1;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        double ax, ay, bx, by, dax, day, dbx, dby;
        pt(a, ax, ay);
        pt(b, bx, by);
        dv(a, dax, day);
        dv(b, dbx, dby);
        // The last curve ends on the very numbers given, so rounding in the trigonometry leaves no
        // gap before the next command.
        if (i == segments - 1) bx = x, by = y;
        out.push_back({PathOp::Kind::cubic, ax + k * dax, ay + k * day, bx - k * dbx, by - k * dby, bx, by});
        a = b;
    }
}

}  // namespace

// A command letter stays in force for the number groups after it, so "L1 2 3 4" gives two lines.
// Lower-case letters are refused, as relative coordinates are not handled.
std::optional<std::vector<PathOp>> readPathData(QStringView text) {
    Reader r(text);
    std::vector<PathOp> out;
    bool hasCurrent = false;
    double cx = 0, cy = 0, sx = 0, sy = 0;
    QChar command;
    while (!r.atEnd()) {
        if (r.peek().isLetter()) {
            command = r.take();
        } else if (command.isNull() || command == QLatin1Char('Z')) {
            return std::nullopt;  // numbers without a command
        }
        auto nums = [&](int n, double* v) {
            for (int i = 0; i < n; ++i) {
                auto x = r.number();
                if (!x) return false;
                v[i] = *x;
            }
            return true;
        };
        double v[7];
        switch (command.unicode()) {
            case 'M':
                if (!nums(2, v)) return std::nullopt;
                out.push_back({PathOp::Kind::move, 0, 0, 0, 0, v[0], v[1]});
                cx = sx = v[0], cy = sy = v[1];
                hasCurrent = true;
                command = QLatin1Char('L');  // further pairs are lines
                break;
            case 'L':
                if (!hasCurrent || !nums(2, v)) return std::nullopt;
                out.push_back({PathOp::Kind::line, 0, 0, 0, 0, v[0], v[1]});
                cx = v[0], cy = v[1];
                break;
            case 'C':
                if (!hasCurrent || !nums(6, v)) return std::nullopt;
                out.push_back({PathOp::Kind::cubic, v[0], v[1], v[2], v[3], v[4], v[5]});
                cx = v[4], cy = v[5];
                break;
            case 'A': {
                if (!hasCurrent || !nums(7, v)) return std::nullopt;
                // The flags are read as ordinary numbers and have to be exactly 0 or 1, so they
                // need a separator: "11" reads as eleven and fails.
                if ((v[3] != 0 && v[3] != 1) || (v[4] != 0 && v[4] != 1)) return std::nullopt;
                appendArc(out, cx, cy, v[0], v[1], v[2], v[3] != 0, v[4] != 0, v[5], v[6]);
                cx = v[5], cy = v[6];
                break;
            }
            case 'Z':
                if (!hasCurrent) return std::nullopt;
                out.push_back({PathOp::Kind::close});
                // The start of the subpath is the current point again, so a line or an arc may
                // follow a close without a new move.
                cx = sx, cy = sy;
                break;
            default:
                return std::nullopt;
        }
        if (command == QLatin1Char('Z') && r.startsNumber()) {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace tovik::reactive_revev
