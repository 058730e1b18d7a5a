#pragma once

#include "ui/device_list_model.h"

#include <QSortFilterProxyModel>

namespace nimbrax::ui {

// The device list as shown: the rows the filter text keeps, in the order of the sort column
// (addresses in numeric order), or in the model's order while no column sorts.
class DeviceListProxy final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit DeviceListProxy(DeviceListModel& model, QObject* parent = nullptr);

    void setFilterText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    DeviceListModel& m_model;
    QString m_text;
    QString m_searchForm;
};

} // namespace nimbrax::ui
