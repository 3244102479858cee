#pragma once
// The Dashboard's default rows per baseband family; new objects on every
// call, with empty value and timestamp.

#include "app/metrics/DashboardItem.h"

namespace metrics {

DashboardItemList yoltDefaultDashboardItems();  // 15 rows
DashboardItemList veskDefaultDashboardItems();  // 16 rows

}  // namespace metrics
