/*
 * Copies a fixed table of interface strings into the shared langText array, which holds only empty
 * strings until FillLangText runs.
 */
#include "store/texts.h"

namespace store {

std::u16string langText[kLangTextCount];

void FillLangText() {
    // Entry order is the index callers read by: weekdays from Sunday, then months from January,
    // then labels, so moving one entry shifts every later index.
    static const char16_t* const kTexts[kLangTextCount] = {
        u"Domenica", u"Lunedi", u"Martedi", u"Mercoledi", u"Giovedi", u"Venerdi", u"Sabato",
        u"gen.", u"feb.", u"mar.", u"apr.", u"mag.", u"giu.",
        u"lug.", u"ago.", u"set.", u"ott.", u"nov.", u"dic.",
        u"Concluso",
        u"Materiale ",
        u"Descrizione:",
        u"materiale",
        u"nota",
        u"telefono/e-mail:",
        u"numero giorni",
        u"preventivati",
        u"ritardo",
        u"segnalazione",
        u"colori chiari",
        u"attiva Android-sync continuo",
        u"aumenta caselle",
        u"premere il tasto destro del mouse per aggiungere un promemoria.",
        u"verifica aggiornamenti",
        u"aggiornamento disponibile",
        u"questa e' l'ultima versione",
        u"allinea tutti i testi a sinistra",
        u"premere F1-F2-F3 per cambiare foglio",
        u"sincronizzazione...",
    };
    // Each pointer is read up to its terminating zero into a new u16string, and a second call just
    // writes the same values again.
    for (int i = 0; i < kLangTextCount; ++i) langText[i] = kTexts[i];
}

}  // namespace store
