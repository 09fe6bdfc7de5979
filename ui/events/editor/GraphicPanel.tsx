// The page's graphic: the character preview, its name and pose, and the character picker.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { isRecord, type EngineType, type PlainRecord } from "../../foundation/model";
import {
  AssetPicker,
  CharacterSprite,
  directionLabel,
  isSingleCharacterSheet,
  patternLabel,
  type AssetSelectionExtra,
} from "../../foundation/assets";
import { numberOr } from "../fields/formValues";
import { PANEL_CLASS, PANEL_TITLE_CLASS } from "./panelStyles";

export interface GraphicPanelProps {
  graphic: unknown;
  engineType: EngineType;
  projectPath: string;
  onChange: (fields: PlainRecord) => void;
}

/**
 * What a pick writes: the name, and index, direction and pattern from the selection (else the
 * current ones). XP graphics have no character index: it is written only where one is stored.
 */
export function pickedGraphic(
  graphic: PlainRecord,
  name: string,
  extra: AssetSelectionExtra,
  engine: EngineType,
): PlainRecord {
  const pose = extra as { characterIndex?: number; direction?: number; pattern?: number };
  const fields: PlainRecord = {
    character_name: name,
    direction: pose.direction ?? numberOr(graphic.direction, 2),
    pattern: pose.pattern ?? numberOr(graphic.pattern, 1),
  };
  if (engine !== "xp" || "character_index" in graphic)
    fields.character_index = pose.characterIndex ?? numberOr(graphic.character_index, 0);
  return fields;
}

export function GraphicPanel({ graphic, engineType, projectPath, onChange }: GraphicPanelProps) {
  const { t } = useTranslation();
  const [picking, setPicking] = useState(false);
  const g = isRecord(graphic) ? graphic : {};
  const name = typeof g.character_name === "string" ? g.character_name : "";
  const index = numberOr(g.character_index, 0);
  const direction = numberOr(g.direction, 2);
  const pattern = numberOr(g.pattern, 1);
  const single = name === "" || isSingleCharacterSheet(name, engineType);

  return (
    <section className={PANEL_CLASS}>
      <h3 className={PANEL_TITLE_CLASS}>{t("eventEditor.characterGraphic")}</h3>
      <div className="mt-2 flex items-start gap-3">
        <button
          type="button"
          title={t("eventEditor.clickToPickGraphic")}
          onClick={() => setPicking(true)}
          data-testid="event-graphic"
          className="flex size-16 shrink-0 flex-col items-center justify-center rounded-md border border-dashed border-slate-300 text-[10px] text-slate-400 hover:border-amber-500 dark:border-white/15"
        >
          {name ? (
            <CharacterSprite
              projectPath={projectPath}
              characterName={name}
              characterIndex={index}
              direction={direction}
              pattern={pattern}
              size={52}
              engineType={engineType}
              characterHue={numberOr(g.character_hue, 0)}
            />
          ) : (
            <>
              <span>{t("assetPicker.none")}</span>
              <span>{t("assetPicker.browse")}</span>
            </>
          )}
        </button>
        <div className="min-w-0 text-xs text-slate-600 dark:text-slate-300">
          <div className="font-bold">{t("eventEditor.graphicName")}</div>
          {name ? (
            <>
              <div className="truncate font-mono" data-testid="event-graphic-name">
                {name}
                {!single && ` #${index}`}
              </div>
              <div>{t(directionLabel(direction))}</div>
              <div>{t(patternLabel(pattern))}</div>
            </>
          ) : (
            <div className="text-slate-400">
              {t("assetPicker.none")} · {t("eventEditor.clickToPickGraphic")}
            </div>
          )}
        </div>
      </div>
      {picking && (
        <AssetPicker
          isOpen
          onClose={() => setPicking(false)}
          onSelect={(picked, extra) => onChange(pickedGraphic(g, picked, extra, engineType))}
          projectPath={projectPath}
          assetType="character"
          value={name}
          characterIndex={index}
          direction={direction}
          pattern={pattern}
          engineType={engineType}
          title={t("eventEditor.characterGraphic")}
        />
      )}
    </section>
  );
}
