#pragma once

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QList>
#include <functional>

namespace ui {

// A small lexer for fixed-format COBOL: a "*" or "/" in the indicator column (7) makes the
// line a comment, as does everything past column 72; quoted literals and reserved words are
// marked in the code area. The owner says which words are reserved.
class CobolLexer : public QsciLexerCustom {
    Q_OBJECT

public:
    enum Style { Default = 0, Comment = 1, Literal = 2, Keyword = 3, Sequence = 4 };
    struct Run {
        int length; // bytes
        Style style;
        bool operator==(const Run &) const = default;
    };
    using KeywordTest = std::function<bool(const QString &word)>;

    explicit CobolLexer(KeywordTest isKeyword, QObject *parent = nullptr);

    // The styles of one line's UTF-8 bytes (without its line end), in order.
    static QList<Run> lineRuns(const QByteArray &line, const KeywordTest &isKeyword);

    const char *language() const override { return "COBOL"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

private:
    KeywordTest m_isKeyword;
};

} // namespace ui
