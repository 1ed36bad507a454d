#include "testing/backend/multipart_parser.h"

namespace tovik::backend {

QHash<QByteArray, QByteArray> headerParameters(QByteArrayView value) {
    QHash<QByteArray, QByteArray> out;
    qsizetype i = value.indexOf(';');
    if (i < 0) return out;
    ++i;
    const qsizetype n = value.size();
    while (i < n) {
        while (i < n && (value[i] == ' ' || value[i] == '\t' || value[i] == ';')) ++i;
        const qsizetype nameStart = i;
        while (i < n && value[i] != '=' && value[i] != ';') ++i;
        const QByteArray name = value.sliced(nameStart, i - nameStart).trimmed().toByteArray().toLower();
        QByteArray v;
        if (i < n && value[i] == '=') {
            ++i;
            while (i < n && (value[i] == ' ' || value[i] == '\t')) ++i;
            if (i < n && value[i] == '"') {
                ++i;
                while (i < n && value[i] != '"') {
                    if (value[i] == '\\' && i + 1 < n) ++i;
                    v.append(value[i]);
                    ++i;
                }
                if (i < n) ++i;  // closing quote
                while (i < n && value[i] != ';') ++i;
            } else {
                const qsizetype vs = i;
                while (i < n && value[i] != ';') ++i;
                v = value.sliced(vs, i - vs).trimmed().toByteArray();
            }
        }
        if (!name.isEmpty() && !out.contains(name)) out.insert(name, v);
    }
    return out;
}

QByteArray multipartBoundary(QByteArrayView contentType) {
    const qsizetype semi = contentType.indexOf(';');
    const QByteArray type =
        (semi < 0 ? contentType : contentType.first(semi)).trimmed().toByteArray().toLower();
    if (!type.startsWith("multipart/")) return {};
    return headerParameters(contentType).value("boundary");
}

MultipartParser::MultipartParser(QByteArray boundary, qint64 keepLimit)
    : m_delimiter("\r\n--" + boundary), m_keepLimit(keepLimit) {
    // The first delimiter may open the body without a line end before it.
    m_buf = "\r\n";
}

void MultipartParser::feed(QByteArrayView bytes) {
    if (m_state == State::Failed || m_state == State::Epilogue) return;
    m_buf.append(bytes);
    run();
}

void MultipartParser::emitContent(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    m_current.size += bytes.size();
    m_hash->addData(bytes);
    const qint64 room = m_keepLimit - m_current.data.size();
    if (room >= bytes.size()) {
        m_current.data.append(bytes);
    } else {
        if (room > 0) m_current.data.append(bytes.first(room));
        m_current.truncated = true;
    }
}

void MultipartParser::endPart() {
    m_current.sha256 = m_hash->result();
    m_parts.append(std::move(m_current));
    m_current = {};
    m_hash.reset();
}

bool MultipartParser::parseHeaders(QByteArrayView block) {
    m_current = {};
    m_hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    qsizetype start = 0;
    while (start < block.size()) {
        qsizetype lf = block.indexOf('\n', start);
        if (lf < 0) lf = block.size();
        qsizetype e = lf;
        if (e > start && block[e - 1] == '\r') --e;
        const QByteArrayView line = block.sliced(start, e - start);
        start = lf + 1;
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return false;
        m_current.headers.append(
            {line.first(colon).trimmed().toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    const QByteArray disposition = m_current.header("Content-Disposition");
    const auto params = headerParameters(disposition);
    m_current.name = QString::fromUtf8(params.value("name"));
    if (params.contains("filename")) m_current.filename = QString::fromUtf8(params.value("filename"));
    m_current.contentType = m_current.header("Content-Type");
    return true;
}

void MultipartParser::run() {
    constexpr qsizetype kMaxPartHead = 16 * 1024;
    while (true) {
        switch (m_state) {
            case State::Preamble: {
                const qsizetype at = m_buf.indexOf(m_delimiter, m_pos);
                if (at < 0) {
                    // Keep a tail that could still start a delimiter.
                    m_pos = std::max(m_pos, m_buf.size() - m_delimiter.size() + 1);
                    m_buf.remove(0, m_pos);
                    m_pos = 0;
                    return;
                }
                m_pos = at + m_delimiter.size();
                m_state = State::AfterDelimiter;
                break;
            }
            case State::AfterDelimiter: {
                if (m_buf.size() - m_pos < 2) return;
                if (m_buf[m_pos] == '-' && m_buf[m_pos + 1] == '-') {
                    m_state = State::Epilogue;
                    m_buf.clear();
                    m_pos = 0;
                    return;
                }
                // Transport padding, then the line end that opens the part's headers.
                qsizetype i = m_pos;
                while (i < m_buf.size() && (m_buf[i] == ' ' || m_buf[i] == '\t')) ++i;
                if (m_buf.size() - i < 2) {
                    if (i - m_pos > 1024) m_state = State::Failed;
                    return;
                }
                if (m_buf[i] != '\r' || m_buf[i + 1] != '\n') {
                    m_state = State::Failed;
                    return;
                }
                m_pos = i + 2;
                m_state = State::Headers;
                break;
            }
            case State::Headers: {
                qsizetype end;
                if (m_buf.size() - m_pos >= 2 && m_buf[m_pos] == '\r' && m_buf[m_pos + 1] == '\n') {
                    end = m_pos + 2;  // a part without headers
                } else {
                    const qsizetype at = m_buf.indexOf("\r\n\r\n", m_pos);
                    if (at < 0) {
                        if (m_buf.size() - m_pos > kMaxPartHead) m_state = State::Failed;
                        return;
                    }
                    end = at + 4;
                }
                if (end - m_pos > kMaxPartHead ||
                    !parseHeaders(QByteArrayView(m_buf.constData() + m_pos, end - m_pos))) {
                    m_state = State::Failed;
                    return;
                }
                m_pos = end;
                m_state = State::Content;
                break;
            }
            case State::Content: {
                const qsizetype at = m_buf.indexOf(m_delimiter, m_pos);
                if (at < 0) {
                    const qsizetype safe = m_buf.size() - m_delimiter.size() + 1;
                    if (safe > m_pos) {
                        emitContent(QByteArrayView(m_buf.constData() + m_pos, safe - m_pos));
                        m_pos = safe;
                    }
                    m_buf.remove(0, m_pos);
                    m_pos = 0;
                    return;
                }
                emitContent(QByteArrayView(m_buf.constData() + m_pos, at - m_pos));
                endPart();
                m_pos = at + m_delimiter.size();
                m_state = State::AfterDelimiter;
                break;
            }
            case State::Epilogue:
            case State::Failed:
                return;
        }
    }
}

bool MultipartParser::finish() {
    return m_state == State::Epilogue;
}

}  // namespace tovik::backend
