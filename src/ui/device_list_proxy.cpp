/*
 * Leaves the work on each row to the source model, which keeps search text and sort keys ready,
 * and holds just the filter text and its search form.
 */
#include "ui/device_list_proxy.h"

#include "ui/list_values.h"

namespace nimbrax::ui {

DeviceListProxy::DeviceListProxy(DeviceListModel& model, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_model(model) {
    setSourceModel(&model);
}

void DeviceListProxy::setFilterText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    // Worked out once here, so the test of each row can reuse it.
    m_searchForm = SearchForm(text.trimmed());
    invalidateFilter();
}

bool DeviceListProxy::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
    return m_model.matches(sourceRow, m_searchForm);
}

bool DeviceListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return m_model.lessThan(left.row(), right.row(), left.column());
}

} // namespace nimbrax::ui
