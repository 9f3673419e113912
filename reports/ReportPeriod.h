// SPDX-License-Identifier: GPL-3.0-or-later
// What the statements and the schedule 16 report share about the fiscal
// period: the end of its interim half and the reload of the register, with
// the six-month recomputation for an interim report.
#pragma once

class CSisanDataList;
class CKamokuAttributeList;
class CTaiyounensuuData;

// The last day of the first six months of a period starting on start
// (yyyymmdd): 20240401 → 20240930, 20230831 → 20240229.
int InterimEndDateFor(int start);
// The same for the open company's fiscal period.
int GetInterimEndDate();

// Empties the list, loads 償却資産 of the open company again and, for an
// interim report, recomputes every asset for six months (the stored file is
// not touched). false when the load or the recomputation failed.
bool ReloadReportAssets(CSisanDataList &assets, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
                        bool bInterim);
