/*
 * Rewrites label texts in place, recursively through the form, setting only those that changed.
 */
#include "makersitelinks.h"

#include "makersite.h"

#include <QLabel>

void pointLabelLinksAtMakerSite(QWidget *form)
{
    for (QLabel *label : form->findChildren<QLabel *>()) {
        const QString text = withMakerSiteLinks(label->text());
        if (text != label->text())
            label->setText(text);
    }
}
