#pragma once
// Something a band prints: a text of some kind or a shape. Geometry is in the
// report's units (millimetres in a graphic report, character cells in a text
// report), from the band's top-left corner.

#include <QRectF>
#include <QString>

namespace zav::report {

class ReportBand;

class ReportElement
{
public:
    enum class Kind
    {
        Label,
        DataText,
        SystemData,
        Expression,
        Sum,
        Shape,
    };

    virtual ~ReportElement();
    ReportElement(const ReportElement&) = delete;
    ReportElement& operator=(const ReportElement&) = delete;

    Kind kind() const { return m_kind; }
    bool isText() const { return m_kind != Kind::Shape; }
    ReportBand* band() const { return m_band; }

    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF& geometry) { m_geometry = geometry; }
    // A disabled element takes no part in the printout (a hidden column).
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // The component name of the layout ("qrlTitulo"), for finding it.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Free for the report's code: the draft look keeps the saved font family
    // in the hint and marks the shapes it hides with tag 1.
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    ReportElement(Kind kind, const QRectF& geometry);

private:
    friend class ReportBand;
    Kind m_kind;
    ReportBand* m_band = nullptr;
    QRectF m_geometry;
    bool m_enabled = true;
    QString m_name;
    QString m_hint;
    int m_tag = 0;
};

} // namespace zav::report
