// Code page 037 conversion tables.
#ifndef NBAEBCD_TABLES_H
#define NBAEBCD_TABLES_H

namespace nba_cp037 {
extern const unsigned char ebcdic_to_latin1[256];
extern const unsigned char latin1_to_ebcdic[256];
}  // namespace nba_cp037

#endif
