#pragma once

class QWidget;

// Points the links to the maker's web site in the labels of a form at the site of the setting
// "MakerSiteAddress". Run again after the form's texts are put back by a retranslation.
void pointLabelLinksAtMakerSite(QWidget *form);
