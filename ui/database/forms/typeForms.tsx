// The form of each database type. Types without an entry show the frame alone.
import type { ComponentType } from "react";
import type { DatabaseTab } from "../../shell/shellTypes";
import {
  ACTOR_SECTIONS,
  ARMOR_SECTIONS,
  CLASS_SECTIONS,
  ENEMY_SECTIONS,
  ITEM_SECTIONS,
  SKILL_SECTIONS,
  STATE_SECTIONS,
  WEAPON_SECTIONS,
} from "../model/formTables";
import type { SectionSpec } from "../model/fieldSpecs";
import { AnimationForm } from "./animations/AnimationForm";
import type { TypeFormProps } from "./formContract";
import { SectionsForm } from "./SectionsForm";
import { TilesetForm } from "./tilesets/TilesetForm";
import { TroopForm } from "./troops/TroopForm";

function tableForm(name: string, sections: readonly SectionSpec[]): ComponentType<TypeFormProps> {
  const Form = (props: TypeFormProps) => <SectionsForm sections={sections} form={props} />;
  Form.displayName = name;
  return Form;
}

const ActorForm = tableForm("ActorForm", ACTOR_SECTIONS);
const ClassForm = tableForm("ClassForm", CLASS_SECTIONS);
const SkillForm = tableForm("SkillForm", SKILL_SECTIONS);
const ItemForm = tableForm("ItemForm", ITEM_SECTIONS);
const WeaponForm = tableForm("WeaponForm", WEAPON_SECTIONS);
const ArmorForm = tableForm("ArmorForm", ARMOR_SECTIONS);
const EnemyForm = tableForm("EnemyForm", ENEMY_SECTIONS);
const StateForm = tableForm("StateForm", STATE_SECTIONS);

export const TYPE_FORMS: Partial<Record<DatabaseTab, ComponentType<TypeFormProps>>> = {
  Actors: ActorForm,
  Classes: ClassForm,
  Skills: SkillForm,
  Items: ItemForm,
  Weapons: WeaponForm,
  Armors: ArmorForm,
  Enemies: EnemyForm,
  States: StateForm,
  Troops: TroopForm,
  Animations: AnimationForm,
  Tilesets: TilesetForm,
};
