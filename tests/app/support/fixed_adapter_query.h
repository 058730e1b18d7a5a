#pragma once

#include "adapters/adapter_query.h"

#include <optional>
#include <vector>

namespace nimbrax::app::testing {

// Reports the adapters a test sets; none at all (a failed query) when it says so.
class FixedAdapterQuery final : public adapters::AdapterQuery {
public:
    std::optional<std::vector<adapters::AdapterEntry>> ListAdapters() const override {
        return m_adapters;
    }

    std::optional<std::vector<adapters::AdapterEntry>> m_adapters;
};

} // namespace nimbrax::app::testing
