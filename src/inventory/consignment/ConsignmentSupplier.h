#pragma once
// The supplier of a consignment receipt or return (CLPRDCT of the header):
// both windows offer it in the search dialog alike.

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ConsignmentSupplier {

// The suppliers offered in the search dialog; the one chosen goes into the
// header.
void Search(data::Table& header, data::DataSource* supplierSource, data::Table& suppliers);

} // namespace zav::ConsignmentSupplier
