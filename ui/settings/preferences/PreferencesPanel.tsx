// The editor's own preferences: colour scheme, accent colour and interface language, applied at
// once (they are the page's, not the project's).
import { useTranslation } from "react-i18next";
import { Moon, Sun } from "lucide-react";
import { PRIMARY_COLOR_OPTIONS, useTheme } from "../../foundation/page";
import { Select } from "../../foundation/controls";
import { Card } from "../kit/Card";
import { CHOSEN, NOT_CHOSEN, SWITCH_BUTTON } from "../kit/switchButtons";

function Row({ title, description, children }: { title: string; description: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-wrap items-center justify-between gap-3">
      <div>
        <div className="text-xs font-semibold">{title}</div>
        <div className="text-[11px] text-slate-500">{description}</div>
      </div>
      <div className="flex gap-1.5">{children}</div>
    </div>
  );
}

export function PreferencesPanel() {
  const { t, i18n } = useTranslation();
  const { theme, setTheme, primaryColor, setPrimaryColor } = useTheme();
  const language = i18n.language === "it" ? "it" : "en";
  return (
    <div className="flex flex-col gap-4">
      <Card room="roomy" title={t("settings.appearance")}>
        <Row
          title={t("settings.theme")}
          description={theme === "dark" ? t("settings.themeDark") : t("settings.themeLight")}
        >
          <button
            type="button"
            onClick={() => setTheme("light")}
            className={`${SWITCH_BUTTON} ${theme === "light" ? CHOSEN : NOT_CHOSEN}`}
          >
            <Sun className="h-3.5 w-3.5" />
            {t("settings.themeLight")}
          </button>
          <button
            type="button"
            onClick={() => setTheme("dark")}
            className={`${SWITCH_BUTTON} ${theme === "dark" ? CHOSEN : NOT_CHOSEN}`}
          >
            <Moon className="h-3.5 w-3.5" />
            {t("settings.themeDark")}
          </button>
        </Row>
        <hr className="border-slate-200 dark:border-white/10" />
        <Row title={t("settings.primaryColor")} description={t("settings.primaryColorDescription")}>
          {PRIMARY_COLOR_OPTIONS.map((option) => (
            <button
              key={option.id}
              type="button"
              onClick={() => setPrimaryColor(option.id)}
              className={`${SWITCH_BUTTON} ${primaryColor === option.id ? CHOSEN : NOT_CHOSEN}`}
            >
              <span className={`h-3 w-3 rounded-full ring-1 ring-white/70 ${option.dotClass}`} />
              {t(option.labelKey)}
            </button>
          ))}
        </Row>
      </Card>
      <Card room="roomy" title={t("settings.language")}>
        <Row title={t("settings.language")} description={t("settings.languageDescription")}>
          <Select
            aria-label={t("settings.language")}
            data-testid="language-select"
            value={language}
            onChange={(event) => void i18n.changeLanguage(event.target.value)}
            options={[
              { value: "en", label: t("settings.langEnglish") },
              { value: "it", label: t("settings.langItalian") },
            ]}
          />
        </Row>
      </Card>
    </div>
  );
}
